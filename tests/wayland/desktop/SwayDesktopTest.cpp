// The wlroots desktop adapter against a headless sway: foot terminals whose titles come from escape
// sequences, focus moved by swaymsg, keys typed by wtype, the compositor killed and started again. The
// adapter runs in wayland_desktop_probe as the test user and reports each change as a JSON line.
#include "support/wayland/ProbeLines.h"
#include "support/wayland/SwaySession.h"
#include "support/wayland/TitledTerminal.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::ProbeLines;
using orvex::testing::wayland::retitleTerminal;
using orvex::testing::wayland::SwaySession;
using orvex::testing::wayland::titledTerminalScript;
using namespace std::chrono_literals;

namespace {

// Each test gets its own headless sway and one probe started in it. terminals_ holds the foot
// processes by app id, and the tests close a window by erasing its entry.
class SwayDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sway_.running()) << sway_.failure().constData();
        // Every test starts only after the probe's hook line reports the idle protocol installed,
        // so keydown and idle lines can be relied on.
        probe_.emplace(sway_.spawn(ORVEX_WAYLAND_PROBE_PATH, {"300"}, {}, true));
        const std::optional<QJsonObject> hook =
            waitFor([](const QJsonObject& l) { return l["event"] == "hook"; });
        ASSERT_TRUE(hook);
        ASSERT_TRUE((*hook)["installed"].toBool()) << "no idle protocol";
    }

    // Returns the probe's first line that satisfies wanted within timeout, or nullopt; the default
    // wait is 8 s.
    std::optional<QJsonObject> waitFor(const std::function<bool(const QJsonObject&)>& wanted,
                                       std::chrono::milliseconds timeout = 8s) {
        return ProbeLines(*probe_).waitFor(wanted, timeout);
    }

    // Both app id and title must match, so an earlier line for the same window that carries an
    // older title does not satisfy it.
    std::optional<QJsonObject> waitForForeground(const QString& appId, const QString& title) {
        return waitFor([&](const QJsonObject& l) {
            return l["event"] == "foreground" && l["appId"].toString() == appId &&
                   l["title"].toString() == title;
        });
    }

    // A foot terminal (or `program`, a copy of foot) with its own app id, titled `title`.
    void openTerminal(const QByteArray& appId, const QString& title, const QByteArray& program = "foot") {
        // The fifo is named after the app id, and mkfifo fails on an existing path, so each app id
        // can be opened once per session.
        const QByteArray fifo = sway_.runtimeDir() + "/" + appId + ".fifo";
        ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
        // The fifo is created with mode 0600 by this process and then handed to the
        // orvex-wayland-test account; if that account is missing, the test stops here.
        const passwd* user = getpwnam("orvex-wayland-test");
        ASSERT_NE(user, nullptr);
        ASSERT_EQ(chown(fifo.constData(), user->pw_uid, user->pw_gid), 0);
        // sh runs titledTerminalScript with the fifo path and the first title taken from its
        // environment; retitle writes later titles into the same fifo.
        terminals_.emplace(appId,
                           sway_.spawn(program, {"--app-id=" + appId, "sh", "-c", titledTerminalScript},
                                       {"FIFO=" + fifo, "TITLE=" + title.toUtf8()}));
    }

    // The expectation fails when nothing reads the fifo any more.
    void retitle(const QByteArray& appId, const QString& title) {
        EXPECT_TRUE(retitleTerminal(sway_.runtimeDir() + "/" + appId + ".fifo", title.toUtf8()))
            << "no shell reads it";
    }

    void closeTerminal(const QByteArray& appId) { terminals_.erase(appId); }

    bool becameIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
        return ProbeLines(*probe_).becameIdle(quiet, timeout);
    }

    // Members are destroyed in reverse order, so the terminals and the probe go before the sway
    // session they run in.
    SwaySession sway_;
    std::optional<ChildProcess> probe_;
    std::map<QByteArray, ChildProcess> terminals_;
};

TEST_F(SwayDesktop, FocusAndTitlesAsTheCompositorReportsThem) {
    const QString quoted = QStringLiteral("He said \"hi\" and 'bye' \\ $HOME %s");
    const QString emojiAndRtl =
        QStringLiteral("\U0001F600 notes \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 end");
    // "long " plus 295 x's makes a title of exactly 300 characters.
    const QString long300 = QStringLiteral("long ") + QString(295, QLatin1Char('x'));

    openTerminal("w1", quoted);
    const std::optional<QJsonObject> first = waitForForeground("w1", quoted);
    ASSERT_TRUE(first);
    // sway's IPC names the window's process: the program is the executable's name, as on X11.
    EXPECT_EQ((*first)["name"].toString(), "foot");
    EXPECT_EQ((*first)["caption"].toString(), "foot - " + quoted);

    openTerminal("w2", emojiAndRtl);
    ASSERT_TRUE(waitForForeground("w2", emojiAndRtl));
    openTerminal("w3", long300);
    const std::optional<QJsonObject> third = waitForForeground("w3", long300);
    ASSERT_TRUE(third);
    // The title keeps all 300 characters, but the caption "foot - " plus the title, 307 characters
    // in all, is cut to its first 255.
    EXPECT_EQ((*third)["title"].toString().size(), 300);
    EXPECT_EQ((*third)["caption"].toString(), ("foot - " + long300).left(255));

    // A sway criteria command moves the focus, with no input device involved.
    ASSERT_TRUE(sway_.command("[app_id=\"w1\"] focus"));
    ASSERT_TRUE(waitForForeground("w1", quoted));
    retitle("w1", QStringLiteral("renamed \u05D0"));
    ASSERT_TRUE(waitForForeground("w1", QStringLiteral("renamed \u05D0")));
    ASSERT_TRUE(sway_.command("[app_id=\"w2\"] focus"));
    ASSERT_TRUE(waitForForeground("w2", emojiAndRtl));
    // A title change of a window in the background changes nothing that is recorded.
    retitle("w1", QStringLiteral("behind"));
    // w1 was retitled while w2 had the focus, so no foreground line may appear within 1 s.
    EXPECT_FALSE(waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; }, 1s));
    ASSERT_TRUE(sway_.command("[app_id=\"w1\"] focus"));
    // Refocusing w1 reports the title it was given while it was behind.
    ASSERT_TRUE(waitForForeground("w1", QStringLiteral("behind")));
}

// A terminal started from a copy of foot under another name is recorded under that name, as X11, KWin
// and GNOME Shell record it; a session without sway's IPC socket knows the window by its app id only.
TEST_F(SwayDesktop, ProgramIsTheExecutablesNameWhereSwayNamesTheProcess) {
    // The copy is named edit.beta.exe, yet the expected name is edit.beta: the recorded name drops
    // the .exe ending.
    const QByteArray copy = sway_.runtimeDir() + "/edit.beta.exe";
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/foot"), QString::fromLocal8Bit(copy)));
    ASSERT_EQ(::chmod(copy.constData(), 0755), 0);
    // A second probe with SWAYSOCK emptied cannot reach sway's IPC; both probes watch the same
    // window.
    ChildProcess withoutIpc = sway_.spawn(ORVEX_WAYLAND_PROBE_PATH, {"300"}, {"SWAYSOCK="}, true);

    openTerminal("notes", QStringLiteral("draft"), copy);
    const std::optional<QJsonObject> named = waitForForeground("notes", QStringLiteral("draft"));
    ASSERT_TRUE(named);
    EXPECT_EQ((*named)["executable"].toString(), QString::fromLocal8Bit(copy));
    EXPECT_EQ((*named)["name"].toString(), "edit.beta");
    EXPECT_EQ((*named)["caption"].toString(), "edit.beta - draft");

    // Without IPC the executable is empty and the name falls back to the app id, "notes".
    const std::optional<QJsonObject> byAppId =
        ProbeLines(withoutIpc)
            .waitFor([](const QJsonObject& l) { return l["event"] == "foreground" && l["title"] == "draft"; },
                     8s);
    ASSERT_TRUE(byAppId);
    EXPECT_EQ((*byAppId)["executable"].toString(), QString());
    EXPECT_EQ((*byAppId)["name"].toString(), "notes");
}

TEST_F(SwayDesktop, WindowClosedWhileFocused) {
    openTerminal("w1", QStringLiteral("first"));
    ASSERT_TRUE(waitForForeground("w1", QStringLiteral("first")));
    openTerminal("w2", QStringLiteral("second"));
    ASSERT_TRUE(waitForForeground("w2", QStringLiteral("second")));

    closeTerminal("w2");
    const std::optional<QJsonObject> after =
        waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; });
    ASSERT_TRUE(after);
    EXPECT_NE((*after)["appId"].toString(), "w2");
    // Another foreground line may come before w1's; in that case the line for w1 is awaited next.
    if ((*after)["appId"] != "w1") {
        ASSERT_TRUE(waitForForeground("w1", QStringLiteral("first")));
    }

    closeTerminal("w1");
    const std::optional<QJsonObject> none =
        waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; });
    ASSERT_TRUE(none);
    // With no window left, the line has hasWindow false and an empty caption.
    EXPECT_FALSE((*none)["hasWindow"].toBool());
    EXPECT_EQ((*none)["caption"].toString(), QString());
}

TEST_F(SwayDesktop, InputMakesThePresenceThatIdlenessEnds) {
    openTerminal("w1", QStringLiteral("typing"));
    ASSERT_TRUE(waitForForeground("w1", QStringLiteral("typing")));
    // Waiting for idleness first means any keydown that follows can only come from wtype.
    ASSERT_TRUE(becameIdle(1500ms, 8s)) << "presence never ended without input";

    // Keys for about two seconds: presence at once, and again every half second while they last.
    ChildProcess typing = sway_.spawn("wtype", {"-s", "150", "-d", "120", "abcdefghijklmno"});
    // wtype waits 150 ms, then types 15 letters 120 ms apart, about 1.8 s in all; the first
    // keydown must arrive within 1.5 s of the spawn.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([](const QJsonObject& l) { return l["event"] == "keydown"; }, 2s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    int during = 0;
    // Counts keydown lines until 900 ms pass without one; at one every half second, about two
    // seconds of typing gives at least 3.
    while (waitFor([](const QJsonObject& l) { return l["event"] == "keydown"; }, 900ms))
        ++during;
    EXPECT_GE(during, 3);
    // wtype must have typed everything and exited with status 0.
    EXPECT_EQ(typing.waitForExit(5s), 0);
}

TEST_F(SwayDesktop, CompositorRestarted) {
    openTerminal("w1", QStringLiteral("before"));
    ASSERT_TRUE(waitForForeground("w1", QStringLiteral("before")));
    const QByteArray socket = sway_.waylandDisplay();

    ASSERT_TRUE(sway_.restartCompositor()) << sway_.failure().constData();
    // The probe is not restarted, so the new sway has to take over the same display name.
    ASSERT_EQ(sway_.waylandDisplay(), socket) << "the new sway listens elsewhere";
    ASSERT_TRUE(
        waitFor([](const QJsonObject& l) { return l["event"] == "foreground" && !l["hasWindow"].toBool(); }));
    // The old terminals went with the old sway; clearing drops their processes before new windows
    // open.
    terminals_.clear();

    openTerminal("w2", QStringLiteral("after"));
    ASSERT_TRUE(waitForForeground("w2", QStringLiteral("after")));
    ASSERT_TRUE(becameIdle(1500ms, 8s));
    ChildProcess typing = sway_.spawn("wtype", {"-s", "150", "x"});
    // After the restart, idleness and input are still reported on the new connection.
    EXPECT_TRUE(waitFor([](const QJsonObject& l) { return l["event"] == "keydown"; }, 3s));
    typing.waitForExit(5s);
}

} // namespace
