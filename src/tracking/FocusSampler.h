#pragma once

#include "app/Agent.h"

namespace orvex::tracking {

// One step of the focus sampler (FocusCheckTimer, every 500 ms while the master tick keeps it enabled):
// captures the foreground program and moves it through the focus, prepared and buffered records.
void FocusCheckTimerTimer(app::Agent& agent);

} // namespace orvex::tracking
