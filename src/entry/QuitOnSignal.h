#pragma once

namespace orvex::entry {

// Ends the event loop cleanly on SIGINT and SIGTERM (Ctrl+C, a logout, the run script stopping).
void quitOnSignals();

} // namespace orvex::entry
