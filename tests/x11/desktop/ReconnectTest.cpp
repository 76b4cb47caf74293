#include "platform/x11/XcbDesktop.h"
#include "support/x11/TestWindow.h"
#include "support/x11/XvfbSession.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

namespace orvex::platform::x11 {
namespace {

using namespace std::chrono_literals;
using testing::x11::TestWindow;
using testing::x11::waitUntil;
using testing::x11::XvfbSession;

constexpr std::chrono::milliseconds retryInterval = 300ms;

std::chrono::milliseconds processorTime() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(now.tv_sec) +
                                                                 std::chrono::nanoseconds(now.tv_nsec));
}

void runEventLoop(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every query of the desktop, as the agent makes them, all saying "nothing".
void expectNothing(XcbDesktop& desktop) {
    EXPECT_FALSE(desktop.foreground().hasWindow);
    Point position;
    EXPECT_FALSE(desktop.cursorPos(position));
    EXPECT_FALSE(desktop.isKeyDown(LiveKey::Control));
}

TEST(ReconnectTest, NothingWhileTheServerIsGoneThenEverythingAgain) {
    XvfbSession session;
    XcbDesktop desktop({.displayName = session.display(), .reconnectInterval = retryInterval});
    int keyDowns = 0;
    ASSERT_TRUE(desktop.installKeyDownHook([&] { ++keyDowns; }));
    {
        const TestWindow window(session, {"--title", "before"});
        ASSERT_TRUE(waitUntil([&] { return desktop.foreground().title == QStringLiteral("before"); }));
        session.killServer();
    }

    // The agent waiting in its event loop when the server goes: the dead socket does not make it spin.
    const auto outageStart = std::chrono::steady_clock::now();
    const auto processorBefore = processorTime();
    runEventLoop(1s);
    EXPECT_LT(processorTime() - processorBefore, 300ms);

    // The queries answer at once, and connecting is tried once per interval, not per query.
    const std::uint64_t attemptsBefore = desktop.connectAttempts();
    constexpr int rounds = 300;
    for (int i = 0; i < rounds; ++i) {
        expectNothing(desktop);
        QThread::msleep(2);
    }
    const std::uint64_t attempts = desktop.connectAttempts() - attemptsBefore;
    const auto outage = std::chrono::steady_clock::now() - outageStart;
    EXPECT_LE(attempts, static_cast<std::uint64_t>(outage / retryInterval) + 2);
    EXPECT_LT(attempts, static_cast<std::uint64_t>(rounds) / 10);

    session.restartServer();
    const TestWindow window(session, {"--title", "after"});
    EXPECT_TRUE(waitUntil([&] { return desktop.foreground().title == QStringLiteral("after"); }));
    // The hook listens again without being installed again.
    keyDowns = 0;
    ASSERT_EQ(session.run("xdotool", {"key", "a"}), 0);
    EXPECT_TRUE(waitUntil([&] { return keyDowns == 1; }));
    Point position;
    EXPECT_TRUE(desktop.cursorPos(position));
}

TEST(ReconnectTest, ADisplayThatComesLaterIsFound) {
    XvfbSession session;
    session.killServer();
    XcbDesktop desktop({.displayName = session.display(), .reconnectInterval = retryInterval});
    EXPECT_FALSE(desktop.installKeyDownHook([] {}));
    for (int i = 0; i < 50; ++i)
        expectNothing(desktop);
    EXPECT_LE(desktop.connectAttempts(), 2u);

    session.restartServer();
    const TestWindow window(session, {"--title", "late"});
    EXPECT_TRUE(waitUntil([&] { return desktop.foreground().title == QStringLiteral("late"); }));
}

} // namespace
} // namespace orvex::platform::x11
