#include "tracking/ClockSetBack.h"

#include "app/TimeBase.h"

namespace orvex::tracking {

bool ClockStandsBeforeRecords(const app::MonitorState& state, app::TDateTime now) {
    if (app::timebase::unixSeconds(now) < state.mode.last_counted_time)
        return true;
    if (!state.records.actual_focussed_app.isEmpty() && now < state.records.actual_focussed_app_start)
        return true;
    if (!state.records.prepared_activity.isEmpty() &&
        (now < state.records.prepared_activity_start || now < state.records.prepared_activity_stop))
        return true;
    return !state.records.buffered_activity.isEmpty() && now < state.records.buffered_activity_stop;
}

} // namespace orvex::tracking
