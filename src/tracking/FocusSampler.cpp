#include "tracking/FocusSampler.h"

#include "app/Checked.h"
#include "app/Now.h"
#include "tracking/ActiveCaption.h"
#include "tracking/ClockSetBack.h"
#include "tracking/DebugLabels.h"

namespace orvex::tracking {
namespace {

using app::toInt32;
using app::timebase::unixSeconds;

void focusStage(app::MonitorState& s, const app::TCapturedProgram& captured, app::TDateTime now) {
    if (s.records.actual_focussed_app.isEmpty()) {
        s.records.actual_focussed_app = captured;
        s.records.actual_focussed_app_start = now;
    } else if (s.records.actual_focussed_app.Caption != captured.Caption) {
        s.records.last_focussed_app = s.records.actual_focussed_app;
        s.records.actual_focussed_app = captured;
        s.records.actual_focussed_app_count = 0;
        s.records.actual_focussed_app_start = now;
        s.records.prepared_activity_stop = now;
        s.records.prepared_activity_length = toInt32(unixSeconds(s.records.prepared_activity_stop) -
                                                     unixSeconds(s.records.prepared_activity_start));
    }
}

// The prepared activity is finished: into the buffer with it (merged when the buffer still holds one),
// and the captured program becomes the activity being timed, from the moment the focus left.
void handOver(app::MonitorState& s, const app::TCapturedProgram& captured) {
    s.records.buffered_activity = s.records.prepared_activity;
    if (s.records.buffered_activity_length == 0)
        s.records.buffered_activity_start = s.records.prepared_activity_start;
    s.records.buffered_activity_stop = s.records.prepared_activity_stop;
    s.records.buffered_activity_length = toInt32(std::int64_t(s.records.buffered_activity_length) +
                                                 unixSeconds(s.records.prepared_activity_stop) -
                                                 unixSeconds(s.records.prepared_activity_start));
    s.records.prepared_activity = captured;
    s.records.prepared_activity_start = s.records.prepared_activity_stop;
    s.records.prepared_activity_stop = 0.0;
    s.records.prepared_activity_length = 0;
}

void activityStage(app::MonitorState& s, const app::TCapturedProgram& captured, app::TDateTime now) {
    if (s.records.prepared_activity.isEmpty()) {
        s.records.prepared_activity = captured;
        s.records.prepared_activity_start = now;
        s.records.prepared_activity_length = 0;
    } else if (s.records.prepared_activity.Caption != captured.Caption &&
               s.records.actual_focussed_app_count > s.settings.change_act_after) {
        handOver(s, captured);
    }
}

} // namespace

void FocusCheckTimerTimer(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    const app::TDateTime now = app::Now(agent);
    // After the clock was set back the records keep what they held until the master tick has recorded
    // it; stamps from before and after the change never meet in one length.
    if (ClockStandsBeforeRecords(s, now))
        return;
    const app::TCapturedProgram captured = ActiveCaption(agent);
    focusStage(s, captured, now);
    activityStage(s, captured, now);
    if (s.mode.debugMode)
        ShowRecordLabels(agent);
}

bool FocusCheckStepChangesNothing(app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    // The activity stage on the capture the focus stage already holds: a hand-over is due only when the
    // activity being timed has another caption and the focus has been counted long enough.
    const bool handOverDue = s.records.prepared_activity.Caption != s.records.actual_focussed_app.Caption &&
                             s.records.actual_focussed_app_count > s.settings.change_act_after;
    return !s.mode.debugMode && !s.records.actual_focussed_app.isEmpty() &&
           !s.records.prepared_activity.isEmpty() && !handOverDue &&
           !ClockStandsBeforeRecords(s, app::Now(agent));
}

} // namespace orvex::tracking
