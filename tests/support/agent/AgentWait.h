#pragma once

#include "support/ChildProcess.h"
#include "support/agent/AgentClock.h"

#include <chrono>
#include <functional>

namespace orvex::testing {

using Seconds = std::chrono::duration<double>;

// Runs the event loop (which reaps ended children) until `done` holds or `timeout` passes, asking every
// 100 ms; whether it holds.
bool waitFor(const std::function<bool()>& done, Seconds timeout);
// Lets the running `agent` work until `moment` of `clock`; false when it ended before.
bool holdUntil(const AgentClock& clock, double moment, ChildProcess& agent);

} // namespace orvex::testing
