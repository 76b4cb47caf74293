// The KWin desktop adapter against kwin_wayland --virtual under a session bus of its own: the adapter's
// script loaded into KWin and unloaded at the end, small Qt windows on the Wayland platform activated
// and retitled, reports from other programs on the bus refused, and idleness from the idle protocol. The
// adapter runs in wayland_desktop_probe as the test user and reports each change as a JSON line.
#include "support/wayland/KWinSession.h"
#include "support/wayland/ProbeLines.h"

#include <QFileInfo>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <signal.h>

using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::KWinSession;
using orvex::testing::wayland::ProbeLines;
using namespace std::chrono_literals;

namespace {

const QByteArray pluginName = "orvex-desktop-app-active-window";
const QString windowProgram = QFileInfo(QStringLiteral(ORVEX_WAYLAND_TEST_WINDOW_PATH)).canonicalFilePath();

class KWinDesktop : public ::testing::Test {
protected:
    // One KWin for the suite: it takes seconds to start.
    static void SetUpTestSuite() { kwin_ = new KWinSession(); }
    static void TearDownTestSuite() {
        delete kwin_;
        kwin_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(kwin_->running()) << kwin_->failure().constData();
        probe_.emplace(kwin_->spawn(ORVEX_WAYLAND_PROBE_PATH, {"--kwin", ORVEX_KWIN_SCRIPT_PATH}, {}, true));
        lines_.emplace(*probe_);
        const std::optional<QJsonObject> script =
            waitFor([](const QJsonObject& l) { return l["event"] == "script"; });
        ASSERT_TRUE(script);
        ASSERT_TRUE((*script)["running"].toBool()) << (*script)["failure"].toString().toStdString();
        const std::optional<QJsonObject> hook =
            waitFor([](const QJsonObject& l) { return l["event"] == "hook"; });
        ASSERT_TRUE(hook);
        ASSERT_TRUE((*hook)["installed"].toBool()) << "no idle protocol";
    }

    void TearDown() override {
        windows_.clear();
        if (probe_)
            probe_->stop(SIGTERM);
    }

    std::optional<QJsonObject> waitFor(const std::function<bool(const QJsonObject&)>& wanted,
                                       std::chrono::milliseconds timeout = 8s) {
        return lines_->waitFor(wanted, timeout);
    }

    std::optional<QJsonObject> waitForForeground(const QString& title) {
        return waitFor(
            [&](const QJsonObject& l) { return l["event"] == "foreground" && l["title"] == title; });
    }

    // A Qt window with its own app id showing `titles` one after the other (see `nextTitle`).
    pid_t openWindow(const QByteArray& appId, const QList<QByteArray>& titles) {
        auto [at, added] = windows_.emplace(
            appId, kwin_->spawn(ORVEX_WAYLAND_TEST_WINDOW_PATH, QList<QByteArray>{appId} + titles));
        return at->second.pid();
    }
    void nextTitle(const QByteArray& appId) { kill(windows_.at(appId).pid(), SIGUSR1); }
    void closeWindow(const QByteArray& appId) { windows_.erase(appId); }

    static KWinSession* kwin_;
    std::optional<ChildProcess> probe_;
    std::optional<ProbeLines> lines_;
    std::map<QByteArray, ChildProcess> windows_;
};

KWinSession* KWinDesktop::kwin_ = nullptr;

TEST_F(KWinDesktop, ActivationsAndCaptionChangesWithTheProgramOfTheWindow) {
    const QString hostile = QStringLiteral("He said \"hi\" \\ $HOME \U0001F600 \u05E9\u05DC\u05D5\u05DD");
    openWindow("org.example.alpha", {"Alpha", hostile.toUtf8()});
    const std::optional<QJsonObject> alpha = waitForForeground(QStringLiteral("Alpha"));
    ASSERT_TRUE(alpha);
    // The program is the window's process's executable, not its resource class.
    EXPECT_EQ((*alpha)["executable"].toString(), windowProgram);
    EXPECT_EQ((*alpha)["name"].toString(), "wayland_test_window");
    EXPECT_EQ((*alpha)["caption"].toString(), "wayland_test_window - Alpha");
    EXPECT_EQ((*alpha)["appId"].toString(), "org.example.alpha");

    openWindow("org.example.beta", {"Beta"});
    ASSERT_TRUE(waitForForeground(QStringLiteral("Beta")));
    ASSERT_TRUE(kwin_->activate(QStringLiteral("Alpha")));
    ASSERT_TRUE(waitForForeground(QStringLiteral("Alpha")));
    nextTitle("org.example.alpha");
    const std::optional<QJsonObject> renamed = waitForForeground(hostile);
    ASSERT_TRUE(renamed);
    EXPECT_EQ((*renamed)["caption"].toString(), "wayland_test_window - " + hostile);
    ASSERT_TRUE(kwin_->activate(QStringLiteral("Beta")));
    ASSERT_TRUE(waitForForeground(QStringLiteral("Beta")));

    // The active window closed: KWin passes the focus on; nothing in between is reported as no window.
    closeWindow("org.example.beta");
    const std::optional<QJsonObject> after =
        waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; });
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["title"].toString(), hostile);
    EXPECT_TRUE((*after)["hasWindow"].toBool());
}

TEST_F(KWinDesktop, SwitchesBetweenWindowsCutNoMomentWithoutAWindow) {
    openWindow("org.example.one", {"One"});
    ASSERT_TRUE(waitForForeground(QStringLiteral("One")));
    openWindow("org.example.two", {"Two"});
    ASSERT_TRUE(waitForForeground(QStringLiteral("Two")));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(kwin_->activate(QStringLiteral("One")));
        const std::optional<QJsonObject> one =
            waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; });
        ASSERT_TRUE(one);
        EXPECT_EQ((*one)["title"].toString(), "One") << "a switch was reported as no window first";
        ASSERT_TRUE(kwin_->activate(QStringLiteral("Two")));
        const std::optional<QJsonObject> two =
            waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; });
        ASSERT_TRUE(two);
        EXPECT_EQ((*two)["title"].toString(), "Two") << "a switch was reported as no window first";
    }
    // The last window gone: no window, once the grace for a switch is over.
    closeWindow("org.example.two");
    ASSERT_TRUE(waitForForeground(QStringLiteral("One")));
    closeWindow("org.example.one");
    const std::optional<QJsonObject> none =
        waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; });
    ASSERT_TRUE(none);
    EXPECT_FALSE((*none)["hasWindow"].toBool());
}

TEST_F(KWinDesktop, OnlyKWinMayReportAndTheScriptGoesWithTheAdapter) {
    openWindow("org.example.real", {"Real"});
    ASSERT_TRUE(waitForForeground(QStringLiteral("Real")));
    EXPECT_TRUE(kwin_->scriptLoaded(pluginName));

    // Another program of the same user on the same bus is refused.
    EXPECT_FALSE(kwin_->dbusSend({"--dest=org.orvex.DesktopApp", "/ActiveWindow",
                                  "org.orvex.DesktopApp.ActiveWindow.Activated", "string:Forged", "string:1",
                                  "string:forged"}));
    EXPECT_FALSE(kwin_->dbusSend({"--dest=org.orvex.DesktopApp", "/ActiveWindow",
                                  "org.orvex.DesktopApp.ActiveWindow.NoActiveWindow"}));
    EXPECT_FALSE(waitFor([](const QJsonObject& l) { return l["event"] == "foreground"; }, 1s));

    // The adapter ends (SIGTERM ends the probe's event loop): the script is unloaded.
    ASSERT_EQ(probe_->stop(SIGTERM), 0);
    probe_.reset();
    EXPECT_FALSE(kwin_->scriptLoaded(pluginName));
}

TEST_F(KWinDesktop, PresenceUntilTheCompositorSaysIdle) {
    // No input device on a virtual output: present at the start, then idle after the one-second threshold.
    ASSERT_TRUE(waitFor([](const QJsonObject& l) { return l["event"] == "keydown"; }, 3s));
    EXPECT_TRUE(lines_->becameIdle(1500ms, 6s)) << "presence never ended without input";
}

} // namespace
