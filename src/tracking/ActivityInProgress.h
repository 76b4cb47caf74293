#pragma once

#include "app/Agent.h"

namespace orvex::tracking {

// The program is ending (Exit, sign-out, a signal at log-out or shutdown, the end of the session): the
// activity being timed is recorded as the routine flush would record it after a hand-over, up to the
// end, when the buffer then holds at least `min_act_length` seconds. The end is now, or the last
// monitoring tick while paused, after a stall or when the clock was set back. Activities waiting in
// memory for the database are written first. The records are emptied, so a second call records
// nothing. Never raises.
void RecordActivityInProgress(app::Agent& agent);

} // namespace orvex::tracking
