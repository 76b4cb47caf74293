#pragma once

#include "app/Agent.h"

#include <cstdint>

namespace orvex::tracking {

// Writes the activity buffer as a row of `activities`, from the buffer's start to `stop` (`unixStop`
// names the same second), under the credentials signed in now. Never raises. When the database does
// not take the row, the message window says so and the activity waits in memory; every later call
// writes the waiting ones first, oldest first, so rows keep their recording order. At most 5000 wait:
// past that the oldest waiting one is given up for the new one.
void RecordBufferedActivity(app::Agent& agent, app::TDateTime stop, std::int64_t unixStop);
// Writes the activities waiting in memory, oldest first, and stops at the first the database refuses.
// False when one is still waiting. Never raises.
bool WriteUnstoredActivities(app::Agent& agent);

} // namespace orvex::tracking
