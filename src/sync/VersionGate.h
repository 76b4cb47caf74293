#pragma once

#include "app/Agent.h"

namespace orvex::sync {

// When this build is older than the server accepts: shows the update message, asks the application to
// end once the user has closed it, and returns true. Otherwise returns false.
bool VersionGateEndsProgram(app::Agent& agent);

} // namespace orvex::sync
