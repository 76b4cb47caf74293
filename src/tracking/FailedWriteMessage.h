#pragma once

#include "app/Agent.h"

namespace orvex::tracking {

// Shows the message window about an activity that could not be stored: the time of the failure and the
// translated text. While the window is open it keeps the time of the first failure.
void ShowFailedWriteMessage(app::Agent& agent);

} // namespace orvex::tracking
