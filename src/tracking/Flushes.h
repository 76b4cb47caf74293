#pragma once

#include "app/Agent.h"

#include <cstdint>

namespace orvex::tracking {

// The four occasions on which the master tick has the activity buffer written. None writes a row that
// carries no program (an empty focus record) or that would end before it starts.

// The previous monitoring tick lies too far back (or the clock was set back): what was pending is
// written up to that tick, then all records are emptied.
void StallFlush(app::Agent& agent);
// The user has just become inactive at `unixNow`: what was pending is written up to the last input,
// `inactivity_after` seconds back.
void IdleFlush(app::Agent& agent, std::int64_t unixNow);
// A counted second inside working hours: a buffer of at least `min_act_length` seconds is written up
// to its own stop and emptied.
void RoutineFlush(app::Agent& agent);
// Working hours are over: the buffer, or else what was pending up to `now`, is written.
void EndOfDayFlush(app::Agent& agent, app::TDateTime now);

} // namespace orvex::tracking
