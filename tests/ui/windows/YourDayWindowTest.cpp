// The user's view of the day: reached from the tray menu and the status panel, it shows the day's rows
// as bars, totals and a table, follows new and uploaded rows while it is open, and costs nothing closed.
#include "Windows.h"
#include "store/Query.h"
#include "store/Statements.h"
#include "ui/PauseMenu.h"
#include "ui/YourDay.h"

#include <QTimer>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

constexpr std::int64_t kDay = 1797206400; // 2026-12-14 00:00
constexpr std::int64_t kHour = 3600;

class YourDayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        w.t.clock.set(2026, 12, 14, 12, 0, 0);
        w.loadEnglish();
        w.state().settings.prac_cas_od = 8 * 3600;
        w.state().settings.prac_cas_do = 16 * 3600;
        w.render();
    }
    void insert(std::int64_t start, std::int64_t stop, const QString& program) {
        store::execute(
            agentDb(),
            "INSERT INTO activities (typ, start, stop, unix_start, unix_stop, nazov, app_name, rest_c) "
            "VALUES (1, '', '', ?1, ?2, ?3, ?4, 'DEMO|demo|')",
            {QString::number(start), QString::number(stop), program + QStringLiteral(" - title"), program});
    }
    store::Database& agentDb() { return *w.t.db; }
    ui::widgets::YourDayWindow& window() { return w.host.yourDay(); }
    QString cell(QTableView* table, int row, int column) {
        return table->model()->index(row, column).data().toString();
    }
    bool anyTimerActive() {
        for (const QTimer* timer : window().findChildren<QTimer*>())
            if (timer->isActive())
                return true;
        return window().live.isActive();
    }

    Windows w;
};

TEST_F(YourDayWindow, OpensFromTheTrayAndThePanelAndShowsTheDay) {
    insert(kDay + 9 * kHour, kDay + 10 * kHour, QStringLiteral("editor"));
    insert(kDay + 10 * kHour, kDay + 10 * kHour + 1800, QStringLiteral("mail"));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(w.tray.TrayYourDay->text(), QStringLiteral("Your day"));
    // The item stands just above Exit.
    const QList<QAction*> items = w.tray.TrayPopupMenu1.actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[items.size() - 2], w.tray.TrayYourDay);

    w.tray.TrayYourDay->trigger();
    Windows::settle();
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Your day"));
    ASSERT_EQ(window().rows->model()->rowCount(), 2);
    EXPECT_EQ(cell(window().rows, 0, 0), QStringLiteral("09:00:00"));
    EXPECT_EQ(cell(window().rows, 0, 1), QStringLiteral("10:00:00"));
    EXPECT_EQ(cell(window().rows, 0, 2), QStringLiteral("1:00:00"));
    EXPECT_EQ(cell(window().rows, 0, 3), QStringLiteral("editor"));
    EXPECT_EQ(cell(window().rows, 0, 4), QStringLiteral("editor - title"));
    EXPECT_EQ(cell(window().rows, 0, 5), QStringLiteral("waiting"));
    EXPECT_EQ(cell(window().totals, 0, 0), QStringLiteral("editor"));
    EXPECT_EQ(cell(window().totals, 0, 2), QStringLiteral("66.7 %"));
    EXPECT_EQ(cell(window().totals, 2, 0), QStringLiteral("Total"));
    // The program's name in the totals carries its bars' colour; the total carries none.
    EXPECT_EQ(window().totals->model()->index(0, 0).data(Qt::DecorationRole).value<QColor>(),
              ui::programColour(QStringLiteral("editor")));
    EXPECT_FALSE(window().totals->model()->index(2, 0).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(window().notice->isVisible());

    // Hovering the editor's bar names it.
    const auto bar =
        window().timeline->barAt(window().timeline->barRect(window().view().picture().bars.at(0)).center());
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(window().timeline->describe(*bar),
              QStringLiteral("editor\neditor - title\n09:00:00 – 10:00:00 (1:00:00)"));

    // Closed by the window manager, opened again from the status panel's link.
    w.handle(ui::CloseYourDay);
    EXPECT_FALSE(window().isVisible());
    w.main.FrameMonStatus1->YourDayLink->click();
    Windows::settle();
    EXPECT_TRUE(window().isVisible());
}

TEST_F(YourDayWindow, FollowsNewAndUploadedRowsWhileOpenAndCostsNothingClosed) {
    EXPECT_FALSE(anyTimerActive());
    w.handle(ui::OpenYourDay);
    EXPECT_TRUE(window().live.isActive());
    EXPECT_EQ(window().live.interval(), 1000);
    EXPECT_TRUE(window().notice->isVisible()) << "an empty day says so";
    EXPECT_EQ(window().notice->text(), QStringLiteral("Nothing was recorded on this day."));

    insert(kDay + 11 * kHour, kDay + 11 * kHour + 600, QStringLiteral("editor"));
    window().refresh(); // what the live timer runs each second
    ASSERT_EQ(window().rows->model()->rowCount(), 1);
    EXPECT_EQ(cell(window().rows, 0, 5), QStringLiteral("waiting"));
    store::sql_mark_sent(agentDb(), QStringLiteral("14.12.2026 11:10:05"), QStringLiteral("1"));
    window().refresh(); // what the live timer runs each second
    EXPECT_EQ(cell(window().rows, 0, 5), QStringLiteral("sent"));

    w.handle(ui::CloseYourDay);
    EXPECT_FALSE(anyTimerActive()) << "a closed view keeps a timer running";
}

TEST_F(YourDayWindow, ThePickerGoesBackOverTheDaysKept) {
    insert(kDay - 3 * 86400 + 9 * kHour, kDay - 3 * 86400 + 10 * kHour, QStringLiteral("older"));
    w.handle(ui::OpenYourDay);
    ASSERT_EQ(window().dayPicker->count(), 2) << "today and the day with rows";
    EXPECT_EQ(window().rows->model()->rowCount(), 0);
    window().dayPicker->setCurrentIndex(1);
    Q_EMIT window().dayPicker->activated(1);
    ASSERT_EQ(window().rows->model()->rowCount(), 1);
    EXPECT_EQ(cell(window().rows, 0, 3), QStringLiteral("older"));
    EXPECT_FALSE(window().view().picture().now.has_value());
}

} // namespace
