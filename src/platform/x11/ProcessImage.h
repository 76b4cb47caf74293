#pragma once

#include "platform/linux/ProcessExecutable.h"

#include <QByteArrayView>

namespace orvex::platform::x11 {

using linux_session::executableOfProcess;

// Whether a window's WM_CLIENT_MACHINE names this machine, so that the process id it gives is ours.
bool namesThisHost(QByteArrayView clientMachine);
bool namesSameHost(QByteArrayView clientMachine, QByteArrayView hostName);

} // namespace orvex::platform::x11
