// The message window comes up while the user types elsewhere. The offscreen platform activates every
// window it shows, so this runs on a private X server with a window manager, as the agent does.
#include "Windows.h"
#include "support/x11/XvfbSession.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

TEST(MessageWindowFocus, ComesUpWithoutTakingTheKeyboardFromTheWindowInUse) {
    Windows w;
    QWidget inUse;
    inUse.resize(300, 200);
    inUse.show();
    inUse.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inUse, 5000)) << "the window manager gives no focus";

    w.handle([](app::Agent& a) { a.screen.FormMessageVisible = true; });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.message, 5000));
    // The window manager decides the focus when it maps the window; by the time it is exposed, any
    // focus change has been sent as well. One more round of events takes it in.
    QApplication::sync();
    Windows::settle();

    EXPECT_TRUE(inUse.isActiveWindow());
    EXPECT_FALSE(w.message.isActiveWindow());
}

} // namespace

int main(int argc, char** argv) {
    orvex::testing::x11::XvfbSession desktop;
    qputenv("DISPLAY", desktop.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
