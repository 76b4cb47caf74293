#pragma once

#include "AgentRun.h"

namespace orvex::testing::faults {

// A fault applied to the working folder and taken back.
class StorageFault {
public:
    virtual ~StorageFault() = default;
    virtual void apply(AgentRun& run) = 0;
    virtual void undo(AgentRun& run) = 0;
};

// The agent, started, busy until it has written rows; the fault applied for ten busy seconds and taken
// back; then busy again until every row is uploaded. Expects (gtest) the message window shown once during
// the fault when `writesStop` (none otherwise), and afterwards the file sound, the activities of the
// fault written in order with no gap, and every row on the server once.
void runThroughStorageFault(AgentRun& run, StorageFault& fault, bool writesStop);

} // namespace orvex::testing::faults
