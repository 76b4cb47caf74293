#include "tracking/ActivityInProgress.h"

#include "app/ErrorNote.h"
#include "app/Now.h"
#include "tracking/ActivityRecorder.h"
#include "tracking/ActivityRecords.h"
#include "tracking/ClockSetBack.h"

#include <algorithm>
#include <limits>

namespace orvex::tracking {
namespace {

using app::timebase::dateTimeFromUnix;
using app::timebase::unixSeconds;

// Where the activity in progress ends: now, unless the time since the last monitoring tick is not
// counted (a pause, a gap the stall flush would cut, a clock set back).
std::int64_t endOfTimedFocus(const app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    const app::TDateTime now = app::Now(agent);
    const std::int64_t unixNow = unixSeconds(now);
    const bool gap = std::int64_t(s.mode.last_counted_time) + s.settings.rest_timeout + 3 < unixNow;
    if (s.pause.paused_until != 0 || gap || ClockStandsBeforeRecords(s, now))
        return s.mode.last_counted_time;
    return unixNow;
}

// The activity being timed ends at `end`: into the buffer with it, merged when the buffer still holds
// a short one, as a hand-over does.
void handOverAt(app::MonitorState& s, std::int64_t end) {
    if (s.records.prepared_activity.isEmpty() || end < unixSeconds(s.records.prepared_activity_start))
        return;
    s.records.buffered_activity = s.records.prepared_activity;
    if (s.records.buffered_activity_length == 0)
        s.records.buffered_activity_start = s.records.prepared_activity_start;
    s.records.buffered_activity_stop = dateTimeFromUnix(end);
    const std::int64_t length = std::int64_t(s.records.buffered_activity_length) + end -
                                unixSeconds(s.records.prepared_activity_start);
    s.records.buffered_activity_length =
        static_cast<std::int32_t>(std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void RecordActivityInProgress(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    try {
        // The focus is timed only while monitoring runs (working, or waiting for the day's last activity).
        if (s.mode.status == app::words::run_normal && !s.credentials.kodf.isEmpty()) {
            handOverAt(s, endOfTimedFocus(agent));
            const std::int64_t stop = unixSeconds(s.records.buffered_activity_stop);
            if (!s.records.buffered_activity.isEmpty() &&
                s.records.buffered_activity_length >= s.settings.min_act_length &&
                stop >= unixSeconds(s.records.buffered_activity_start))
                RecordBufferedActivity(agent, s.records.buffered_activity_stop, stop);
        }
        WriteUnstoredActivities(agent);
    } catch (...) {
        // Nothing stops the program from ending.
        app::NoteError(agent, app::lcTracking());
    }
    ClearActivityRecords(agent);
}

} // namespace orvex::tracking
