#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace orvex::platform::x11 {

// Whether a window's WM_CLIENT_MACHINE names this machine, so that the process id it gives is ours.
bool namesThisHost(QByteArrayView clientMachine);
bool namesSameHost(QByteArrayView clientMachine, QByteArrayView hostName);

} // namespace orvex::platform::x11
