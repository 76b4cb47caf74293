#include "tracking/MonitoringDisplays.h"

#include "app/StatusPanel.h"
#include "tracking/ActivityRecords.h"
#include "tracking/DebugLabels.h"

namespace orvex::tracking {
namespace {

void showMonitoringLine(app::Agent& agent, const QString& status) {
    agent.state.mode.status = status;
    app::ShowMonitoringLine(agent);
}

} // namespace

void EnterWorkingDisplay(app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    showMonitoringLine(agent, app::words::run_normal);
    agent.screen.DL[38] = s.texts[app::Text::preklad_g1_green];
}

void EnterInactiveDisplay(app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    showMonitoringLine(agent, app::words::run_inactive);
    ClearActivityRecords(agent);
    ResetRecordLabels(agent);
    agent.screen.DL[38] = s.texts[app::Text::preklad_g1_orange];
}

void EnterOffHoursDisplay(app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    showMonitoringLine(agent, app::words::out_of_workhours);
    ClearActivityRecords(agent);
    ResetRecordLabels(agent);
    ResetInputLabels(agent);
    agent.screen.DL[38] = s.texts[app::Text::preklad_g1_silver];
}

} // namespace orvex::tracking
