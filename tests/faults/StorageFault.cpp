#include "StorageFault.h"

#include <gtest/gtest.h>

namespace orvex::testing::faults {

using namespace std::chrono_literals;

void runThroughStorageFault(AgentRun& run, StorageFault& fault, bool writesStop) {
    run.startAgent();
    // Busy until the first rows are written, however slow the machine.
    for (int turn = 0; turn < 10 && run.agentRows().size() < 2; ++turn)
        ASSERT_TRUE(run.busyFor(3s, 3s));
    const std::size_t before = run.agentRows().size();
    ASSERT_GT(before, 0u) << "nothing was recorded before the fault";
    EXPECT_EQ(run.visibleAgentWindows(), 1) << "a message window before the fault";

    ASSERT_NO_FATAL_FAILURE(fault.apply(run));
    ASSERT_TRUE(run.busyFor(10s, 3s)) << "the agent ended during the fault";
    EXPECT_EQ(run.visibleAgentWindows(), writesStop ? 2 : 1)
        << (writesStop ? "the message window is not shown, or shown more than once" : "a message window");
    ASSERT_NO_FATAL_FAILURE(fault.undo(run));

    ASSERT_TRUE(run.busyFor(8s, 3s));
    run.finishUploadsAndStop();

    EXPECT_EQ(integrityCheck(run.dataFile()), QStringLiteral("ok"));
    const std::vector<ActivityRow> agent = run.agentRows();
    // About one activity for each 3 s switch during and after the fault, none missing: each row begins
    // where the one before it ended.
    EXPECT_GE(agent.size(), before + 4) << "the activities of the fault were not written";
    for (std::size_t k = 1; k < agent.size(); ++k)
        EXPECT_EQ(agent[k].unixStart, agent[k - 1].unixStop) << "a gap before row #" << agent[k].id;
    expectUploadedOnce(run);
}

} // namespace orvex::testing::faults
