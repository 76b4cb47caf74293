#include "platform/win32/Win32Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <windows.h>

namespace orvex::platform::win32 {
namespace {

// Runs the event loop (which delivers the hooks' calls) until `done` holds or 10 s have passed.
template <typename Condition> bool waitUntil(Condition done) {
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

class TestWindow {
public:
    explicit TestWindow(const QString& title) {
        // Built beside the test.
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/win32_test_window.exe"),
                       {title});
        process_.waitForStarted();
    }
    ~TestWindow() { end(); }
    std::string state() const {
        return process_.state() == QProcess::Running ? "runs" : process_.errorString().toStdString();
    }
    void end() {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

TEST(Win32Desktop, FollowsTheForegroundWindowItsTitleAndItsProgram) {
    Win32Desktop desktop;
    desktop.onForegroundChange([] {});

    TestWindow first(QStringLiteral("first window"));
    ASSERT_TRUE(waitUntil([&] { return desktop.foreground().title == QStringLiteral("first window"); }))
        << "in the foreground: " << desktop.foreground().title.toStdString() << " of "
        << desktop.foreground().executablePath.toStdString() << "; the window's program " << first.state();
    const ForegroundFacts facts = desktop.foreground();
    EXPECT_TRUE(facts.hasWindow);
    EXPECT_TRUE(facts.executablePath.endsWith(QStringLiteral("win32_test_window.exe"), Qt::CaseInsensitive))
        << facts.executablePath.toStdString();
    // No event announces every change, so the sampler is never told to rest: each period looks.
    EXPECT_FALSE(desktop.foregroundUnchanged());

    // A title in several scripts, longer than any fixed buffer would hold, set with no event sent.
    const QString title = QStringLiteral("Žltý kôň — 日本語 — ") + QString(600, QLatin1Char('x'));
    ::SetWindowTextW(::GetForegroundWindow(), reinterpret_cast<const wchar_t*>(title.utf16()));
    EXPECT_FALSE(desktop.foregroundUnchanged());
    EXPECT_EQ(desktop.foreground().title, title);

    TestWindow second(QStringLiteral("second window"));
    EXPECT_TRUE(waitUntil([&] { return desktop.foreground().title == QStringLiteral("second window"); }));
    EXPECT_FALSE(desktop.foregroundUnchanged());
}

TEST(Win32Desktop, KeyHookAndPointerAnswer) {
    Win32Desktop desktop;
    EXPECT_TRUE(desktop.installKeyDownHook([] {}));
    Point position{-1, -1};
    EXPECT_TRUE(desktop.cursorPos(position));
    EXPECT_FALSE(desktop.isKeyDown(LiveKey::F6));
}

} // namespace
} // namespace orvex::platform::win32
