// The GNOME Shell adapter against a headless GNOME Shell with the agent's extension: the choice of the
// adapter before and after the extension is enabled, foot terminals whose titles come from escape
// sequences (a new window takes the focus, a closed one hands it back), and presence from Mutter's idle
// monitor with input sent through Mutter's remote-desktop interface. The adapter runs in
// wayland_desktop_probe and reports each change as a JSON line.
#include "support/wayland/GnomeShellSession.h"
#include "support/wayland/ProbeLines.h"
#include "support/wayland/TitledTerminal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::GnomeShellSession;
using orvex::testing::wayland::ProbeLines;
using orvex::testing::wayland::retitleTerminal;
using orvex::testing::wayland::titledTerminalScript;
using namespace std::chrono_literals;

namespace {

class GnomeShellDesktop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shell_.running()) << shell_.failure().constData(); }

    // The adapter the agent would choose in this session, as {adapter, notice, warnings}.
    QJsonObject choice() {
        ChildProcess chooser = shell_.spawn(ORVEX_WAYLAND_PROBE_PATH, {"choose"}, {}, true);
        const std::optional<QJsonObject> line =
            ProbeLines(chooser).waitFor([](const QJsonObject& l) { return l["event"] == "choice"; }, 10s);
        return line.value_or(QJsonObject{});
    }

    void startProbe() {
        probe_.emplace(shell_.spawn(ORVEX_WAYLAND_PROBE_PATH, {"gnome"}, {}, true));
        const std::optional<QJsonObject> extension =
            waitFor([](const QJsonObject& l) { return l["event"] == "extension"; });
        ASSERT_TRUE(extension);
        extensionAnsweredAtStart_ = (*extension)["answers"].toBool();
        const std::optional<QJsonObject> hook =
            waitFor([](const QJsonObject& l) { return l["event"] == "hook"; });
        ASSERT_TRUE(hook);
        ASSERT_TRUE((*hook)["installed"].toBool()) << "Mutter's idle monitor did not answer";
    }

    std::optional<QJsonObject> waitFor(const std::function<bool(const QJsonObject&)>& wanted,
                                       std::chrono::milliseconds timeout = 8s) {
        return ProbeLines(*probe_).waitFor(wanted, timeout);
    }

    std::optional<QJsonObject> waitForForeground(const QString& wmClass, const QString& title) {
        return waitFor([&](const QJsonObject& l) {
            return l["event"] == "foreground" && l["appId"].toString() == wmClass &&
                   l["title"].toString() == title;
        });
    }

    void openTerminal(const QByteArray& appId, const QString& title) {
        const QByteArray fifo = shell_.runtimeDir() + "/" + appId + ".fifo";
        ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
        terminals_.emplace(appId,
                           shell_.spawn("foot", {"--app-id=" + appId, "sh", "-c", titledTerminalScript},
                                        {"FIFO=" + fifo, "TITLE=" + title.toUtf8()}));
    }

    void retitle(const QByteArray& appId, const QString& title) {
        EXPECT_TRUE(retitleTerminal(shell_.runtimeDir() + "/" + appId + ".fifo", title.toUtf8()))
            << "no shell reads it";
    }

    bool becameIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
        return ProbeLines(*probe_).becameIdle(quiet, timeout);
    }

    GnomeShellSession shell_;
    std::optional<ChildProcess> probe_;
    bool extensionAnsweredAtStart_ = false;
    std::map<QByteArray, ChildProcess> terminals_;
};

TEST_F(GnomeShellDesktop, NoticeUntilTheExtensionIsEnabledThenFocusAndCaptions) {
    const QJsonObject before = choice();
    EXPECT_EQ(before["adapter"].toString(), "none (GNOME Shell extension not enabled)");
    EXPECT_EQ(before["notice"].toString(),
              "Not recording: run gnome-extensions enable orvex@orvex.example, then log in again");
    // Probing for the wlroots protocol and KWin is no fault: the one warning says what to do.
    EXPECT_EQ(before["warnings"].toArray(), QJsonArray{before["notice"]});

    // An adapter started before the extension is enabled follows it once it appears.
    ASSERT_NO_FATAL_FAILURE(startProbe());
    EXPECT_FALSE(extensionAnsweredAtStart_);
    ASSERT_TRUE(shell_.enableExtension()) << "the extension did not come up on the bus";
    EXPECT_TRUE(
        waitFor([](const QJsonObject& l) { return l["event"] == "extension" && l["answers"].toBool(); }));
    const QJsonObject after = choice();
    EXPECT_EQ(after["adapter"].toString(), "Wayland (GNOME Shell extension)");
    EXPECT_EQ(after["notice"].toString(), QString());
    EXPECT_EQ(after["warnings"].toArray(), QJsonArray{});

    const QString quoted = QStringLiteral("He said \"hi\" and 'bye' \\ $HOME %s");
    const QString emojiAndRtl = QStringLiteral("\U0001F600 notes \u05E9\u05DC\u05D5\u05DD end");
    openTerminal("w1", quoted);
    const std::optional<QJsonObject> first = waitForForeground("w1", quoted);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["executable"].toString(), "/usr/bin/foot");
    EXPECT_EQ((*first)["name"].toString(), "foot");
    EXPECT_EQ((*first)["caption"].toString(), "foot - " + quoted);

    openTerminal("w2", emojiAndRtl);
    ASSERT_TRUE(waitForForeground("w2", emojiAndRtl));
    retitle("w2", QStringLiteral("renamed \u05D0"));
    ASSERT_TRUE(waitForForeground("w2", QStringLiteral("renamed \u05D0")));
    // A title change of a window in the background changes nothing that is recorded.
    retitle("w1", QStringLiteral("behind"));
    EXPECT_FALSE(waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; }, 1s));

    // The focused window closed: the shell gives the focus back to the other one.
    terminals_.erase("w2");
    ASSERT_TRUE(waitForForeground("w1", QStringLiteral("behind")));
    terminals_.erase("w1");
    ASSERT_TRUE(
        waitFor([](const QJsonObject& l) { return l["event"] == "foreground" && !l["hasWindow"].toBool(); }));
}

TEST_F(GnomeShellDesktop, PresenceFollowsMuttersIdleTime) {
    ASSERT_TRUE(shell_.enableExtension());
    ASSERT_NO_FATAL_FAILURE(startProbe());
    EXPECT_TRUE(extensionAnsweredAtStart_);
    ASSERT_TRUE(becameIdle(1500ms, 8s)) << "presence never ended without input";

    ASSERT_TRUE(shell_.pressKey()) << "Mutter's remote-desktop interface refused the input";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([](const QJsonObject& l) { return l["event"] == "keydown"; }, 2s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    // Keys for about two seconds: presence again every half second while they last, then idle.
    int during = 0;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(shell_.pressKey());
        while (waitFor([](const QJsonObject& l) { return l["event"] == "keydown"; }, 350ms))
            ++during;
    }
    EXPECT_GE(during, 3);
    EXPECT_TRUE(becameIdle(1500ms, 5s));
}

} // namespace
