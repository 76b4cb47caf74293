#include "tracking/Flushes.h"

#include "app/TimeBase.h"
#include "tracking/ActivityRecorder.h"
#include "tracking/ActivityRecords.h"
#include "tracking/DebugLabels.h"

namespace orvex::tracking {
namespace {

using app::timebase::dateTimeFromUnix;
using app::timebase::unixSeconds;

// An empty buffer takes the activity being timed when the focus has left it at least once, else the
// program holding the focus. `endOfDay` also sets the buffer's stop.
void fillBuffer(app::MonitorState& s, const app::TDateTime* endOfDay) {
    if (s.records.buffered_activity_length != 0)
        return;
    if (s.records.prepared_activity_length > 0) {
        s.records.buffered_activity = s.records.prepared_activity;
        s.records.buffered_activity_start = s.records.prepared_activity_start;
        if (endOfDay != nullptr)
            s.records.buffered_activity_stop = s.records.prepared_activity_stop;
    } else {
        s.records.buffered_activity = s.records.actual_focussed_app;
        s.records.buffered_activity_start = s.records.actual_focussed_app_start;
        if (endOfDay != nullptr)
            s.records.buffered_activity_stop = *endOfDay;
    }
}

std::int64_t bufferedStartUnix(const app::MonitorState& s) {
    return unixSeconds(s.records.buffered_activity_start);
}

// A row names a program and does not end before it starts.
bool rowIsSound(const app::MonitorState& s, std::int64_t unixStop) {
    return !s.records.buffered_activity.isEmpty() && unixStop >= bufferedStartUnix(s);
}

void recordUpTo(app::Agent& agent, std::int64_t unixStop) {
    if (rowIsSound(agent.state, unixStop))
        RecordBufferedActivity(agent, dateTimeFromUnix(unixStop), unixStop);
}

} // namespace

void StallFlush(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    fillBuffer(s, nullptr);
    const std::int64_t stop = s.mode.last_counted_time;
    if (stop - bufferedStartUnix(s) >= s.settings.min_act_length)
        recordUpTo(agent, stop);
    ClearActivityRecords(agent);
}

void IdleFlush(app::Agent& agent, std::int64_t unixNow) {
    app::MonitorState& s = agent.state;
    fillBuffer(s, nullptr);
    const std::int64_t stop = unixNow - s.settings.inactivity_after;
    if (stop - bufferedStartUnix(s) >= s.settings.min_act_length)
        recordUpTo(agent, stop);
}

void RoutineFlush(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    if (s.records.buffered_activity_length < s.settings.min_act_length)
        return;
    const std::int64_t stop = unixSeconds(s.records.buffered_activity_stop);
    if (rowIsSound(s, stop))
        RecordBufferedActivity(agent, s.records.buffered_activity_stop, stop);
    EmptyBufferedActivity(s);
    ResetBufferLabels(agent);
}

void EndOfDayFlush(app::Agent& agent, app::TDateTime now) {
    app::MonitorState& s = agent.state;
    fillBuffer(s, &now);
    if (unixSeconds(now) - bufferedStartUnix(s) < s.settings.min_act_length)
        return;
    const std::int64_t stop = unixSeconds(s.records.buffered_activity_stop);
    if (rowIsSound(s, stop))
        RecordBufferedActivity(agent, s.records.buffered_activity_stop, stop);
}

} // namespace orvex::tracking
