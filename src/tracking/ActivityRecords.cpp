#include "tracking/ActivityRecords.h"

namespace orvex::tracking {

void EmptyPreparedActivity(app::MonitorState& state) {
    state.prepared_activity.clear();
    state.prepared_activity_start = 0.0;
    state.prepared_activity_stop = 0.0;
    state.prepared_activity_length = 0;
}

void EmptyBufferedActivity(app::MonitorState& state) {
    state.buffered_activity.clear();
    state.buffered_activity_start = 0.0;
    state.buffered_activity_stop = 0.0;
    state.buffered_activity_length = 0;
}

void ClearActivityRecords(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    s.actual_focussed_app.clear();
    s.last_focussed_app.clear();
    EmptyPreparedActivity(s);
    EmptyBufferedActivity(s);
}

} // namespace orvex::tracking
