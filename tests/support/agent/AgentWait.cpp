/*
 * Waits on conditions by polling through the X11 session's waitUntil helper.
 */
#include "support/agent/AgentWait.h"

#include "support/x11/XvfbSession.h"

namespace orvex::testing {

bool waitFor(const std::function<bool()>& done, Seconds timeout) {
    return x11::waitUntil(done, std::chrono::duration_cast<std::chrono::milliseconds>(timeout),
                          std::chrono::milliseconds(100));
}

bool holdUntil(const AgentClock& clock, double moment, ChildProcess& agent) {
    // Stops waiting early when the agent exits; the result comes from running(), not from waitFor.
    waitFor([&] { return clock.now() >= moment || !agent.running(); }, Seconds(moment - clock.now()));
    return agent.running();
}

} // namespace orvex::testing
