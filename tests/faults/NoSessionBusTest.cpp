// The agent started outside a desktop session (no DBUS_SESSION_BUS_ADDRESS at all) with its sealing key
// file gone and rows waiting to be sent: the keyring that may hold the key cannot be reached, so the
// sign-in panel comes at once with its reason, and signing in on it sends the waiting rows.
#include "AgentRun.h"
#include "support/agent/SignInPanel.h"

#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace orvex::testing::faults {
namespace {

using namespace std::chrono_literals;

bool serverLogged(AgentRun& run, const QString& text) {
    return run.server().log().contains(text);
}

void signInAgainAndSendTheWaitingRows(AgentRun& run) {
    run.server().answer(QStringLiteral("newactivity"), QJsonObject{{"code", "6"}});
    run.startAgent();
    ASSERT_TRUE(run.busyFor(12s, 3s)) << "the agent ended";
    ASSERT_EQ(run.stopAgent(), 0);
    const std::size_t waiting = run.agentRows().size();
    ASSERT_GE(waiting, 2u);
    ASSERT_TRUE(run.serverRows().empty());

    ASSERT_TRUE(QFile::remove(run.keyFile()));
    run.server().control(QJsonObject{{"op", "reset"}});
    const double started = run.clock().now();
    run.launchAgent();
    // Without complete credentials the start-up only checks the connection, then shows the sign-in panel.
    ASSERT_TRUE(run.waitFor([&] { return serverLogged(run, QStringLiteral("check_connection")); }, 30s))
        << "no sign-in panel within the wait";
    EXPECT_LT(run.clock().now() - started, 15.0) << "waited for a keyring that cannot be reached";
    EXPECT_TRUE(run.agentOutput().contains(QStringLiteral("no session bus"))) << "no word about the reason";
    EXPECT_FALSE(QFile::exists(run.keyFile())) << "a key was made before the sign-in";

    const QByteArray window = run.desktop().waitForWindow(QStringLiteral("Orvex Desktop App"), 10s);
    const int signIns = run.signIns();
    ASSERT_TRUE(signInOnThePanel(run.desktop(), window, QStringLiteral("DEMO"), QStringLiteral("demo"),
                                 QStringLiteral("demo-key"), [&] { return run.signIns() > signIns; }))
        << "the sign-in typed on the panel did not go through";
    EXPECT_TRUE(QFile::exists(run.keyFile()));
    ASSERT_TRUE(run.busyFor(6s, 3s)) << "the agent ended";
    run.finishUploadsAndStop();
    EXPECT_GT(run.serverRows().size(), waiting);
    expectUploadedOnce(run);
}

TEST(NoSessionBus, TheKeyFileGoneTheSignInPanelComesAtOnceAndSigningInSendsTheWaitingRows) {
    AgentRun run(AgentRun::Options{.workDir = {}, .icons = true, .busAddress = false});
    signInAgainAndSendTheWaitingRows(run);
    if (::testing::Test::HasFailure())
        run.report();
}

} // namespace
} // namespace orvex::testing::faults
