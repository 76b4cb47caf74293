#include "tracking/ClockSetBack.h"

#include "app/TimeBase.h"

namespace orvex::tracking {

bool ClockStandsBeforeRecords(const app::MonitorState& state, app::TDateTime now) {
    if (app::timebase::unixSeconds(now) < state.last_counted_time)
        return true;
    if (!state.actual_focussed_app.isEmpty() && now < state.actual_focussed_app_start)
        return true;
    if (!state.prepared_activity.isEmpty() &&
        (now < state.prepared_activity_start || now < state.prepared_activity_stop))
        return true;
    return !state.buffered_activity.isEmpty() && now < state.buffered_activity_stop;
}

} // namespace orvex::tracking
