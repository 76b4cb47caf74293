// The main window's activation step runs on its first activation and again only when it takes over
// from the diagnostics or the message window.
#include "Windows.h"
#include "ui/PauseMenu.h"

#include <QTest>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

// A phase no step sets: the activation step puts 1 in its place.
constexpr std::int32_t kUntouched = 99;

bool activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 2000);
}

class Activation : public ::testing::Test {
protected:
    void SetUp() override {
        if (!w.main.isActiveWindow())
            GTEST_SKIP() << "this platform does not activate windows";
        w.state().startup.SplashPhase = kUntouched;
        w.t.TimerSplash.isEnabled = false;
    }
    bool activationRan() { return w.t.state().startup.SplashPhase == 1 && w.t.TimerSplash.isEnabled; }

    Windows w;
};

TEST_F(Activation, TheFirstActivationRanTheStep) {
    Windows fresh;
    EXPECT_EQ(fresh.state().startup.SplashPhase, 1);
    EXPECT_TRUE(fresh.t.TimerSplash.isEnabled);
}

TEST_F(Activation, RunsAgainAfterTheDiagnosticsWindowHadTheFocus) {
    w.state().mode.debugMode = true;
    w.handle([](app::Agent& a) {
        a.screen.Form480Visible = false;
        a.screen.DebugFormVisible = true;
    });
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.debug, 2000));
    EXPECT_FALSE(activationRan());
    w.handle(ui::TrayShow1Click);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.main, 2000));
    Windows::settle();
    EXPECT_TRUE(activationRan());
    EXPECT_FALSE(w.debug.isVisible());
}

TEST_F(Activation, RunsAgainAfterTheMessageWindowHadTheFocus) {
    w.handle([](app::Agent& a) { a.screen.FormMessageVisible = true; });
    ASSERT_TRUE(activate(w.message));
    QTest::mouseClick(w.message.ButtonOK, Qt::LeftButton);
    Windows::settle();
    EXPECT_FALSE(w.message.isVisible());
    ASSERT_TRUE(activate(w.main));
    Windows::settle();
    EXPECT_TRUE(activationRan());
}

TEST_F(Activation, ComingBackFromAnotherProgramDoesNotRunIt) {
    QWidget otherProgram;
    otherProgram.resize(200, 100);
    otherProgram.show();
    ASSERT_TRUE(activate(otherProgram));
    ASSERT_TRUE(activate(w.main));
    Windows::settle();
    EXPECT_FALSE(activationRan());
    EXPECT_EQ(w.state().startup.SplashPhase, kUntouched);
}

TEST_F(Activation, BringingTheVisibleWindowToTheFrontDoesNotRunIt) {
    w.handle(ui::TrayShow1Click);
    Windows::settle();
    EXPECT_FALSE(activationRan());
}

} // namespace
