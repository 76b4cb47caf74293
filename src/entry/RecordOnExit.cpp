#include "entry/RecordOnExit.h"

#include "app/Now.h"
#include "app/TimeBase.h"
#include "tracking/ActivityInProgress.h"

#include <cstdio>
#include <cstdlib>

namespace orvex::entry {
namespace {

app::Agent* armedAgent = nullptr;

void recordOnTheWayOut() {
    app::Agent* agent = armedAgent;
    armedAgent = nullptr;
    if (agent == nullptr)
        return;
    std::fputs("orvex-desktop-app: ending without the event loop (the display went away?); the activity in "
               "progress is recorded\n",
               stderr);
    tracking::RecordActivityInProgress(*agent);
}

} // namespace

RecordOnExit::RecordOnExit(app::Agent& agent) {
    // What recording needs of the toolkit's lazily made statics (the system locale of the date-time text,
    // the local time) is made now: statics made after the hook is registered are gone before it runs.
    app::timebase::dateTimeText(app::Now(agent));
    static const bool registered = std::atexit(recordOnTheWayOut) == 0;
    if (registered)
        armedAgent = &agent;
}

RecordOnExit::~RecordOnExit() {
    armedAgent = nullptr;
}

} // namespace orvex::entry
