#include "tracking/InputActivity.h"

#include "app/Checked.h"
#include "tracking/DebugLabels.h"

namespace orvex::tracking {

bool InstallHook(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    if (s.input.HookHandle != 0)
        return false;
    const bool installed = agent.ports.desktop.installKeyDownHook([&agent] { LowLevelKeyboardProc(agent); });
    s.input.HookHandle = installed ? 1 : 0;
    return s.input.HookHandle != 0;
}

void LowLevelKeyboardProc(app::Agent& agent) {
    agent.state.input.KB_aktivita = true;
}

void SampleInput(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    agent.ports.desktop.cursorPos(s.input.P1); // unreadable: P1 keeps its value, which counts as no movement
    if (s.input.P1 != s.input.P2 || s.input.KB_aktivita)
        s.mode.inactivityCount = 0;
    else
        s.mode.inactivityCount = app::checkedAdd(s.mode.inactivityCount, 1);
    s.input.P2 = s.input.P1;
    if (s.mode.debugMode)
        ShowInputLabels(agent);
    s.input.KB_aktivita = false;
}

} // namespace orvex::tracking
