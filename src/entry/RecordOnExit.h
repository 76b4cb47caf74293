#pragma once

#include "app/Agent.h"

namespace orvex::entry {

// Qt's X11 platform ends the process with exit() when its connection to the X server breaks (the server
// died, the session ended without a signal): the event loop never returns then, and the end of main()
// that records the activity in progress does not run. While a RecordOnExit lives, such an end records
// the activity in progress and the activities waiting in memory on the way out, and says so on the
// standard error. The exit code stays the one the caller of exit() gave.
class RecordOnExit {
public:
    explicit RecordOnExit(app::Agent& agent);
    ~RecordOnExit();
    RecordOnExit(const RecordOnExit&) = delete;
    RecordOnExit& operator=(const RecordOnExit&) = delete;
};

} // namespace orvex::entry
