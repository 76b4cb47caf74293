#include "tracking/ActiveCaption.h"

#include "tracking/CaptureRules.h"

namespace orvex::tracking {

app::TCapturedProgram ActiveCaption(app::Agent& agent) {
    return CapturedProgramOf(agent.ports.desktop.foreground());
}

} // namespace orvex::tracking
