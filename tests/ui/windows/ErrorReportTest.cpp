// An error a handler lets through is shown in a box while the handlers go on: a box that waited for OK
// inside a timer's handler would stop that timer until someone clicked it (Qt does not fire a timer
// again inside its own handler), as the master tick stopped monitoring over a broken icon file.
#include "ui/widgets/QtDialogs.h"
#include "ui/widgets/TrayIcon.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace orvex;

namespace {

QList<QMessageBox*> shownBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
            boxes << box;
    return boxes;
}

TEST(ErrorReport, TheTimerThatReportedGoesOnTickingWhileTheBoxIsOpen) {
    ui::widgets::TrayIcon tray;
    ui::widgets::QtDialogs dialogs(tray);
    QTimer tick;
    int ticks = 0;
    bool returned = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (++ticks == 1) {
            dialogs.reportError(QStringLiteral("Cannot load the icon file icons/ico_32_color.ico"));
            returned = true;
        }
    });
    // A second later the ticks are counted. A report still waiting for OK then has its box closed, so
    // that the test goes on and fails rather than hangs.
    std::optional<int> ticksAfterASecond;
    QTimer::singleShot(1000, [&] {
        ticksAfterASecond = ticks;
        if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && !returned)
            box->close();
    });
    tick.start(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticksAfterASecond.has_value(); }, 10000));
    tick.stop();
    EXPECT_GE(*ticksAfterASecond, 5) << "the timer stopped while the box was open";

    const QList<QMessageBox*> boxes = shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text(), QStringLiteral("Cannot load the icon file icons/ico_32_color.ico"));
    EXPECT_EQ(boxes.front()->icon(), QMessageBox::Critical);
    boxes.front()->close();
    QApplication::processEvents();
}

TEST(ErrorReport, OneBoxAtATimeAndANewOneAfterItWasClosed) {
    ui::widgets::TrayIcon tray;
    ui::widgets::QtDialogs dialogs(tray);
    dialogs.reportError(QStringLiteral("first"));
    dialogs.reportError(QStringLiteral("second"));
    QList<QMessageBox*> boxes = shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text(), QStringLiteral("first"));

    QTest::mouseClick(boxes.front()->button(QMessageBox::Ok), Qt::LeftButton);
    // The closed box goes away with the next round of events.
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBoxes().isEmpty(); }, 2000));
    dialogs.reportError(QStringLiteral("third"));
    boxes = shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text(), QStringLiteral("third"));
    boxes.front()->close();
    QApplication::processEvents();
}

} // namespace
