// The X server dies under the running agent and comes back on the same display, three times: just after
// the focus moved (a capture under way), while a new focus waits for its hand-over (the sampler's steps)
// and in the middle of typing (key presses). Qt's X11 platform ends a program whose connection breaks, so
// the agent ends too: with an exit code, not a crash, the activity in progress recorded up to the moment
// the display went, and the rows in order. Started again once the display is back, as the next session
// would, it records on, and every row reaches the server once.
#include "AgentRun.h"

#include <gtest/gtest.h>

namespace orvex::testing::faults {
namespace {

using namespace std::chrono_literals;

struct KillMoment {
    const char* name;
    // Brings the desktop to the moment; what it started keeps going until the server is killed.
    std::function<std::optional<ChildProcess>(AgentRun&)> leadUp;
};

TEST(DisplayLoss, TheAgentEndsWithTheActivityInProgressRecordedAndStartsAgainOnTheNewDisplay) {
    AgentRun run;
    run.startAgent();
    const KillMoment moments[] = {
        {"a capture under way",
         [](AgentRun& r) {
             r.activateNextWindow();
             return std::nullopt;
         }},
        {"sampler steps before a hand-over",
         [](AgentRun& r) {
             r.activateNextWindow();
             r.waitFor([] { return false; }, 0.8s);
             return std::nullopt;
         }},
        {"key presses",
         [](AgentRun& r) {
             r.activateNextWindow();
             std::optional<ChildProcess> typing = r.desktop().startTyping(QStringLiteral("typed text"));
             r.waitFor([] { return false; }, 0.2s);
             return typing;
         }},
    };
    for (const KillMoment& moment : moments) {
        SCOPED_TRACE(moment.name);
        // Busy until a first row of this start is written, however slow the machine.
        const std::size_t rowsBefore = run.agentRows().size();
        for (int turn = 0; turn < 10 && run.agentRows().size() <= rowsBefore; ++turn)
            ASSERT_TRUE(run.busyFor(3s, 3s));
        ASSERT_TRUE(run.busyFor(2s, 3s));

        std::optional<ChildProcess> started = moment.leadUp(run);
        const double killedAt = run.clock().now();
        run.desktop().killServer();
        const std::optional<int> exitCode = run.waitForAgentEnd(15s);
        EXPECT_TRUE(exitCode.has_value()) << "the agent did not end, or died of a signal";
        EXPECT_TRUE(run.agentOutput().contains(QStringLiteral("activity in progress is recorded")));

        const std::vector<ActivityRow> rows = run.agentRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(orderProblems(rows), QString());
        EXPECT_GE(double(rows.back().unixStop), killedAt - 1.5)
            << "the activity in progress when the display went was not recorded";
        EXPECT_EQ(integrityCheck(run.dataFile()), QStringLiteral("ok"));
        if (::testing::Test::HasFailure())
            break;

        started.reset();
        run.desktop().restartServer();
        run.openTerminals();
        ASSERT_NO_THROW(run.startAgent());
    }
    if (!::testing::Test::HasFailure()) {
        EXPECT_TRUE(run.busyFor(6s, 3s));
        run.finishUploadsAndStop();
        expectUploadedOnce(run);
    }
    if (::testing::Test::HasFailure())
        run.report();
}

} // namespace
} // namespace orvex::testing::faults
