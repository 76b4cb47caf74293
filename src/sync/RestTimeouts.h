#pragma once

#include "app/Agent.h"

namespace orvex::sync {

// Sets the connect and read time-out of the HTTP client to `rest_timeout` x 1000 ms. A product that
// leaves the 32-bit signed range throws app::OverflowError and keeps the time-outs as they were, so the
// operation that asked fails on its own while later requests still have their limit.
void SetRestTimeouts(app::Agent& agent);

} // namespace orvex::sync
