#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace orvex::platform::x11 {

// The executable of a process of this machine from /proc; empty when the process is gone or its entry
// cannot be read (another user's process).
QString executableOfProcess(std::int64_t pid);

// Whether a window's WM_CLIENT_MACHINE names this machine, so that the process id it gives is ours.
bool namesThisHost(QByteArrayView clientMachine);
bool namesSameHost(QByteArrayView clientMachine, QByteArrayView hostName);

} // namespace orvex::platform::x11
