#pragma once

#include "app/Agent.h"

namespace orvex::tracking {

// Empties the record, start, stop and length of the activity being timed.
void EmptyPreparedActivity(app::MonitorState& state);
// Empties the activity buffer: record, start, stop and length.
void EmptyBufferedActivity(app::MonitorState& state);
// Empties the focus records, the activity being timed and the buffer. The start, stop and count of the
// current focus keep their values.
void ClearActivityRecords(app::Agent& agent);

} // namespace orvex::tracking
