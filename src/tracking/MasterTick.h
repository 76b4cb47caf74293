#pragma once

#include "app/Agent.h"

namespace orvex::tracking {

// One tick of the master timer (SekundovyTimer, every second from the first status panel on): shows and
// ends a pause; otherwise applies stalls, working hours and idleness, switches the focus sampler,
// counts focus seconds, has the activity buffer recorded and starts a due server request.
void SekundovyTimerTimer(app::Agent& agent);

} // namespace orvex::tracking
