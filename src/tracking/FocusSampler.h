#pragma once

#include "app/Agent.h"

namespace orvex::tracking {

// One step of the focus sampler (FocusCheckTimer, every 500 ms while the master tick keeps it enabled):
// captures the foreground program and moves it through the focus, prepared and buffered records.
void FocusCheckTimerTimer(app::Agent& agent);

// Whether a step that captures what the last step captured would change nothing: the records are
// filled, no hand-over is due, the clock is not behind the records and no diagnostics labels wait for
// the step. Steps that change nothing may be left out while the desktop reports no change.
bool FocusCheckStepChangesNothing(app::Agent& agent);

} // namespace orvex::tracking
