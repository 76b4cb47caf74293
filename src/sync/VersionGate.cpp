#include "sync/VersionGate.h"

namespace orvex::sync {

bool VersionGateEndsProgram(app::Agent& agent) {
    if (agent.state.settings.thisAppVersion >= agent.state.settings.min_version_allowed)
        return false;
    agent.ports.dialogs.showMessage(agent.state.texts[app::Text::preklad_please_update]);
    agent.screen.TerminateRequested = true;
    return true;
}

} // namespace orvex::sync
