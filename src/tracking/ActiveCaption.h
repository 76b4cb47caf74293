#pragma once

#include "app/Agent.h"
#include "app/CapturedProgram.h"

namespace orvex::tracking {

// Which program, and which of its windows, holds the foreground now. A pure query: it keeps nothing
// between calls and changes no variable of the monitor state.
app::TCapturedProgram ActiveCaption(app::Agent& agent);

} // namespace orvex::tracking
