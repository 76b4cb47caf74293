#include "sync/VersionGate.h"

namespace orvex::sync {

bool VersionGateEndsProgram(app::Agent& agent) {
    if (agent.state.thisAppVersion >= agent.state.min_version_allowed)
        return false;
    agent.ports.dialogs.showMessage(agent.state.preklad_please_update);
    agent.screen.TerminateRequested = true;
    return true;
}

} // namespace orvex::sync
