// The tray menu's items, checks and enabled marks follow the pause state.
#include "Windows.h"
#include "app/startup/StartupChain.h"
#include "ui/PauseMenu.h"

#include <gtest/gtest.h>
#include <vector>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

// A user's step: GO showing the status panel, a timed pause (by item), pause until resumed, resume.
struct Step {
    // item indexes the tray's TimedPauseItems and is read only for Timed steps.
    enum Kind { Go, Timed, Pause, Resume } kind;
    std::size_t item = 0;
};

// Each step is one event handled by the agent, and the tray is checked after all of a case's steps
// have run.
void run(Windows& w, const Step& step) {
    switch (step.kind) {
    case Step::Go:
        w.handle([](app::Agent& a) {
            // Go sets the running version to the build's own and the next frame to the status
            // panel before Button5Click. The StatusPanelShown case expects the pause entries
            // enabled afterwards.
            a.state.settings.thisAppVersion = app::kThisAppVersion;
            a.state.startup.dalsiFrame = app::words::FrameMonStatus;
            app::Button5Click(a);
        });
        break;
    case Step::Timed:
        // The item index is captured by value, because the lambda may run after `step` is out of
        // reach.
        w.handle([item = step.item](app::Agent& a) { ui::TimedPauseClick(a, item); });
        break;
    case Step::Pause:
        w.handle(ui::Pause2Click);
        break;
    case Step::Resume:
        w.handle(ui::Resume1Click);
        break;
    }
}

// The expected menu after the steps; pausesEnabled covers both Pause2 and the action of the Pause1
// submenu.
struct Marks {
    bool pausesEnabled;
    bool pause2Checked;
    bool pause1Checked;
    int checkedItem; // -1: no timed item checked
    bool resumeEnabled;
};

struct MenuCase {
    const char* name;
    std::vector<Step> steps;
    Marks marks;
};

// The cases show the rules: a timed pause checks Pause1 and its own item and enables Resume.
// Pause2 clears any timed check. Resume clears every check and disables Resume again.
class TrayMarks : public ::testing::TestWithParam<MenuCase> {};

TEST_P(TrayMarks, FollowThePauseState) {
    Windows w;
    // A fixed clock gives timed pauses a known end.
    w.t.clock.set(2026, 12, 13, 10, 0, 0);
    for (const Step& step : GetParam().steps)
        run(w, step);
    const ui::widgets::TrayIcon& tray = w.tray;
    const Marks& marks = GetParam().marks;
    EXPECT_EQ(tray.Pause2->isEnabled(), marks.pausesEnabled);
    EXPECT_EQ(tray.Pause1->menuAction()->isEnabled(), marks.pausesEnabled);
    EXPECT_EQ(tray.Pause2->isChecked(), marks.pause2Checked);
    EXPECT_EQ(tray.Pause1->menuAction()->isChecked(), marks.pause1Checked);
    // Timed items are enabled in every case, even before the status panel, and at most the one
    // named in checkedItem is checked.
    for (std::size_t i = 0; i < tray.TimedPauseItems.size(); ++i) {
        EXPECT_TRUE(tray.TimedPauseItems[i]->isEnabled()) << i;
        EXPECT_EQ(tray.TimedPauseItems[i]->isChecked(), int(i) == marks.checkedItem) << i;
    }
    EXPECT_EQ(tray.Resume1->isEnabled(), marks.resumeEnabled);
    EXPECT_TRUE(tray.TrayShow1->isEnabled());
    EXPECT_TRUE(tray.TrayExit1->isEnabled());
}

using S = Step;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Tray, TrayMarks, ::testing::Values(
    MenuCase{"BeforeTheStatusPanelOnlyOpenAndExit", {}, {false, false, false, -1, false}},
    MenuCase{"StatusPanelShown", {S{S::Go}}, {true, false, false, -1, false}},
    MenuCase{"FifteenMinutes", {S{S::Go}, S{S::Timed, 2}}, {true, false, true, 2, true}},
    MenuCase{"AnotherTimedPauseMovesTheCheck", {S{S::Go}, S{S::Timed, 2}, S{S::Timed, 6}}, {true, false, true, 6, true}},
    MenuCase{"UntilResumedAfterATimedPause", {S{S::Go}, S{S::Timed, 2}, S{S::Pause}}, {true, true, false, -1, true}},
    MenuCase{"TimedAfterUntilResumed", {S{S::Go}, S{S::Pause}, S{S::Timed, 7}}, {true, false, true, 7, true}},
    MenuCase{"ResumeClearsEveryCheck", {S{S::Go}, S{S::Timed, 0}, S{S::Resume}}, {true, false, false, -1, false}},
    MenuCase{"ResumeAfterUntilResumed", {S{S::Go}, S{S::Pause}, S{S::Resume}}, {true, false, false, -1, false}}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

TEST(Tray, MenuOrderAndCaptionsFollowTheLanguage) {
    Windows w;
    w.loadEnglish();
    const ui::widgets::TrayIcon& tray = w.tray;
    const app::ScreenModel& screen = w.screen();
    const QList<QAction*> top = tray.TrayPopupMenu1.actions();
    // Seven top-level entries: the three pause entries, a separator, then Open, the day link and
    // Exit. An inserted entry shifts every index below it.
    ASSERT_EQ(top.size(), 7);
    EXPECT_EQ(top[0], tray.Pause2);
    EXPECT_EQ(top[1], tray.Pause1->menuAction());
    EXPECT_EQ(top[2], tray.Resume1);
    EXPECT_TRUE(top[3]->isSeparator());
    EXPECT_EQ(top[4], tray.TrayShow1);
    EXPECT_EQ(top[5], tray.TrayYourDay);
    EXPECT_EQ(top[6], tray.TrayExit1);

    EXPECT_EQ(tray.Pause2->text(), screen.Pause2.Caption);
    EXPECT_EQ(tray.Pause1->title(), screen.Pause1.Caption);
    EXPECT_EQ(tray.Resume1->text(), screen.Resume1.Caption);
    EXPECT_EQ(tray.TrayShow1->text(), screen.TrayShow1.Caption);
    EXPECT_EQ(tray.TrayExit1->text(), screen.TrayExit1.Caption);
    EXPECT_EQ(tray.TrayYourDay->text(), screen.TrayYourDay.Caption);
    EXPECT_EQ(tray.TrayShow1->text(), QStringLiteral("Open"));
    for (std::size_t i = 0; i < tray.TimedPauseItems.size(); ++i) {
        EXPECT_EQ(tray.TimedPauseItems[i]->text(), screen.TimedPauseItems[i].Caption);
        // Each timed caption starts with its minute count from kTimedPauseMinutes and a space.
        // This ties the items' order to that table's order.
        EXPECT_TRUE(tray.TimedPauseItems[i]->text().startsWith(QString::number(app::kTimedPauseMinutes[i]) +
                                                               QLatin1Char(' ')));
    }
    EXPECT_EQ(tray.Pause1->actions().size(), 8);
}

// Triggering the QAction tests the connection from menu item to handler, not just the handler.
TEST(Tray, ChoosingAnItemRunsItsHandler) {
    Windows w;
    w.t.clock.set(2026, 12, 13, 10, 0, 0);
    // Index 2 is the 15-minute item, so paused_until becomes the clock's time plus 900 seconds.
    w.tray.TimedPauseItems[2]->trigger();
    Windows::settle();
    EXPECT_EQ(w.state().pause.paused_until, 1797156000 + 15 * 60); // 2026-12-13 10:15:00 as Unix seconds
    EXPECT_TRUE(w.tray.TimedPauseItems[2]->isChecked());
    EXPECT_TRUE(w.tray.Resume1->isEnabled());
    w.tray.Resume1->trigger();
    Windows::settle();
    // Zero is the not-paused value, and Resume is disabled again once nothing is paused.
    EXPECT_EQ(w.state().pause.paused_until, 0);
    EXPECT_FALSE(w.tray.Resume1->isEnabled());
}

// A window minimised by the user through the window manager stays so while handlers run, until Open.
TEST(Tray, OpenRestoresAWindowTheUserMinimised) {
    Windows w;
    ASSERT_TRUE(w.main.isVisible());
    // The window is minimised on the widget, not through the model; after settling, the model's
    // Form480Minimized must have picked it up.
    w.main.setWindowState(w.main.windowState() | Qt::WindowMinimized);
    Windows::settle();
    EXPECT_TRUE(w.screen().Form480Minimized);
    // An unrelated model change makes the handler render again; that render must not restore the
    // window.
    w.handle([](app::Agent& a) { a.screen.LabelStatus = QStringLiteral("another status"); });
    EXPECT_TRUE(w.main.isMinimized());
    // Open clears both the model flag and the widget's minimised state.
    w.tray.TrayShow1->trigger();
    Windows::settle();
    EXPECT_FALSE(w.screen().Form480Minimized);
    EXPECT_FALSE(w.main.isMinimized());
}

} // namespace
