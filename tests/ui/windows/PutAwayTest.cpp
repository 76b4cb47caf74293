// A window put away holds nothing of the screen (no native window, no backing store) and, shown again,
// shows the same pixels where it was. Runs on the offscreen platform (label ui) and on a private X
// server with a window manager (label x11), where the pixels are read back from the X server.
#include "Windows.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

using ShownFlag = bool app::ScreenModel::*;

struct PutAwayCase {
    const char* name;
    QWidget& (*window)(Windows&);
    ShownFlag shown;
    // Renders that window alone from the model (the host keeps the main window up where no tray is).
    void (*render)(Windows&);
};

void PrintTo(const PutAwayCase& c, std::ostream* os) {
    *os << c.name;
}

// A model with something in every window: the status panel with its texts, dots and memo lines, the
// diagnostics labels, a message.
void fill(app::ScreenModel& screen) {
    screen.FrameSplash1Visible = false;
    screen.FrameMonStatus1Visible = true;
    screen.LabelStatus = QStringLiteral("Monitoring is running.");
    screen.LabelOznam = QStringLiteral("All activities have been sent.");
    screen.Gulicka = app::clLime;
    screen.Gulicka2 = app::clLime;
    screen.CustomtextMemo1 = {QStringLiteral("Signed in as demo (DEMO)"),
                              QStringLiteral("Ďalší riadok: ünïcödé, 12:34:56")};
    screen.DL[8] = QStringLiteral("xterm - Quarterly report");
    screen.DL[32] = QStringLiteral("640, 480");
    screen.LabelTime = QStringLiteral("12:34:56");
    screen.LabelMessage = QStringLiteral("The activity could not be written: the disk is full.");
}

// What the window shows, read back from the platform once it has been painted.
QImage onScreen(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window, 5000))
        return {};
    Windows::settle();
    QApplication::sync();
    return window.screen()->grabWindow(window.winId()).toImage();
}

class PutAwayWindow : public ::testing::TestWithParam<PutAwayCase> {};

TEST_P(PutAwayWindow, HoldsNothingOfTheScreenAndShowsTheSameWhenShownAgain) {
    const PutAwayCase& c = GetParam();
    Windows w;
    w.loadEnglish();
    fill(w.screen());
    QWidget& window = c.window(w);
    w.screen().*c.shown = true;
    c.render(w);
    const QImage before = onScreen(window);
    ASSERT_FALSE(before.isNull()) << "the window was not shown";
    const QRect placed = window.geometry();
    const QString title = window.windowTitle();

    w.screen().*c.shown = false;
    c.render(w);
    Windows::settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowHandle(), nullptr) << "the native window is kept";
    EXPECT_EQ(window.backingStore(), nullptr) << "the backing store is kept";

    w.screen().*c.shown = true;
    c.render(w);
    const QImage after = onScreen(window);
    EXPECT_EQ(window.geometry(), placed);
    EXPECT_EQ(window.windowTitle(), title);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the window shows other pixels after it was put away";
}

// Put away by a click on its own button, through the host as the agent does: the native window goes
// once the click has been delivered, not while the window is still delivering it.
TEST(PutAwayByItsOwnButton, TheMessageWindowIsReleasedAfterTheClickAndShowsTheSameAgain) {
    Windows w;
    w.loadEnglish();
    fill(w.screen());
    w.handle([](app::Agent& a) { a.screen.FormMessageVisible = true; });
    const QImage before = onScreen(w.message);
    ASSERT_FALSE(before.isNull()) << "the window was not shown";

    QTest::mouseClick(w.message.ButtonOK, Qt::LeftButton);
    Windows::settle();
    EXPECT_FALSE(w.message.isVisible());
    EXPECT_EQ(w.message.windowHandle(), nullptr) << "the native window is kept";

    w.handle([](app::Agent& a) { a.screen.FormMessageVisible = true; });
    const QImage after = onScreen(w.message);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the window shows other pixels after it was put away";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, PutAwayWindow, ::testing::Values(
    PutAwayCase{"MainWindow", [](Windows& w) -> QWidget& { return w.main; }, &app::ScreenModel::Form480Visible,
                [](Windows& w) { w.main.render(w.screen()); }},
    PutAwayCase{"DiagnosticsWindow", [](Windows& w) -> QWidget& { return w.debug; },
                &app::ScreenModel::DebugFormVisible, [](Windows& w) { w.debug.render(w.screen()); }},
    PutAwayCase{"MessageWindow", [](Windows& w) -> QWidget& { return w.message; },
                &app::ScreenModel::FormMessageVisible, [](Windows& w) { w.message.render(w.screen()); }}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

} // namespace
