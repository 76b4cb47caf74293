#include "tracking/MonitoringDisplays.h"

#include "app/StatusPanel.h"
#include "tracking/ActivityRecords.h"
#include "tracking/DebugLabels.h"

namespace orvex::tracking {
namespace {

void showMonitoringLine(app::Agent& agent, const QString& status, const QString& text, app::TColor dot,
                        const QString& memoLine) {
    agent.state.mode.status = status;
    agent.screen.LabelStatus = text;
    agent.screen.Gulicka = dot;
    agent.state.tray.memo1_line1 = memoLine;
    app::RebuildStatusMemo(agent);
}

} // namespace

void EnterWorkingDisplay(app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    showMonitoringLine(agent, app::words::run_normal, s.texts[app::Text::preklad_g1_green], app::clLime,
                       s.texts[app::Text::preklad_memoL1_green]);
    agent.screen.DL[38] = s.texts[app::Text::preklad_g1_green];
}

void EnterInactiveDisplay(app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    showMonitoringLine(agent, app::words::run_inactive, s.texts[app::Text::preklad_g1_orange], app::clOrange,
                       s.texts[app::Text::preklad_memoL1_orange]);
    ClearActivityRecords(agent);
    ResetRecordLabels(agent);
    agent.screen.DL[38] = s.texts[app::Text::preklad_g1_orange];
}

void EnterOffHoursDisplay(app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    showMonitoringLine(agent, app::words::out_of_workhours, s.texts[app::Text::preklad_g1_silver],
                       app::clSilver, s.texts[app::Text::preklad_memoL1_silver]);
    ClearActivityRecords(agent);
    ResetRecordLabels(agent);
    ResetInputLabels(agent);
    agent.screen.DL[38] = s.texts[app::Text::preklad_g1_silver];
}

} // namespace orvex::tracking
