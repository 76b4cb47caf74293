#include "tracking/InputActivity.h"

#include "app/Checked.h"
#include "tracking/DebugLabels.h"

namespace orvex::tracking {

bool InstallHook(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    if (s.HookHandle != 0)
        return false;
    const bool installed = agent.ports.desktop.installKeyDownHook([&agent] { LowLevelKeyboardProc(agent); });
    s.HookHandle = installed ? 1 : 0;
    return s.HookHandle != 0;
}

void LowLevelKeyboardProc(app::Agent& agent) {
    agent.state.KB_aktivita = true;
}

void SampleInput(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    agent.ports.desktop.cursorPos(s.P1); // unreadable: P1 keeps its value, which counts as no movement
    if (s.P1 != s.P2 || s.KB_aktivita)
        s.inactivityCount = 0;
    else
        s.inactivityCount = app::checkedAdd(s.inactivityCount, 1);
    s.P2 = s.P1;
    if (s.debugMode)
        ShowInputLabels(agent);
    s.KB_aktivita = false;
}

} // namespace orvex::tracking
