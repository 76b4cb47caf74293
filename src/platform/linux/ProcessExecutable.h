#pragma once

#include <QString>
#include <cstdint>

namespace orvex::platform::linux_session {

// The executable of a process of this machine from /proc; empty when the process is gone or its entry
// cannot be read (another user's process). The kernel's " (deleted)" mark of a program replaced on
// disk is left out.
QString executableOfProcess(std::int64_t pid);

} // namespace orvex::platform::linux_session
