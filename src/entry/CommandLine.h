#pragma once

#include <ostream>
#include <span>
#include <string>

namespace orvex::entry {

// What the command line asks of the agent, read before any window or display exists.
struct CommandLineOutcome {
    bool start = true; // go on and start the agent
    int exitCode = 0;  // the program's exit code when it does not start
};

// Answers --version and --help on `out` and refuses an unknown "--" option on `err` (exit code 2). Other
// arguments (-platform, -display, ...) are left to Qt. `arguments` are argv without the program name.
CommandLineOutcome readCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                   std::ostream& err);

// "1.0.6 (106)": the release and the version number the server's minimum version is compared with.
std::string versionText();

} // namespace orvex::entry
