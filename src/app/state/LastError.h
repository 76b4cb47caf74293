#pragma once

#include <QString>

namespace orvex::app {

// The last error a handler caught and handled, kept for the diagnostics dump: the subsystem's logging
// category, the error's own message and the wall-clock text of when it was caught. Empty: none yet.
struct LastError {
    QString category;
    QString message;
    QString at;
};

} // namespace orvex::app
