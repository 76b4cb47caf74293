#include "tracking/ActivityRecords.h"

namespace orvex::tracking {

void EmptyPreparedActivity(app::MonitorState& state) {
    state.records.prepared_activity.clear();
    state.records.prepared_activity_start = 0.0;
    state.records.prepared_activity_stop = 0.0;
    state.records.prepared_activity_length = 0;
}

void EmptyBufferedActivity(app::MonitorState& state) {
    state.records.buffered_activity.clear();
    state.records.buffered_activity_start = 0.0;
    state.records.buffered_activity_stop = 0.0;
    state.records.buffered_activity_length = 0;
}

void ClearActivityRecords(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    s.records.actual_focussed_app.clear();
    s.records.last_focussed_app.clear();
    EmptyPreparedActivity(s);
    EmptyBufferedActivity(s);
}

} // namespace orvex::tracking
