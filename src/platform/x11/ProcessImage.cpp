#include "platform/x11/ProcessImage.h"

#include <array>
#include <limits.h>
#include <unistd.h>

namespace orvex::platform::x11 {

namespace {

QByteArrayView shortName(QByteArrayView host) {
    const qsizetype dot = host.indexOf('.');
    return dot < 0 ? host : host.first(dot);
}

} // namespace

bool namesSameHost(QByteArrayView clientMachine, QByteArrayView hostName) {
    if (const qsizetype nul = clientMachine.indexOf('\0'); nul >= 0)
        clientMachine = clientMachine.first(nul);
    if (clientMachine.isEmpty() || clientMachine.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    if (clientMachine.compare(hostName, Qt::CaseInsensitive) == 0)
        return true;
    // One side may carry the domain and the other not; two different domains are two hosts.
    if (clientMachine.contains('.') && hostName.contains('.'))
        return false;
    return shortName(clientMachine).compare(shortName(hostName), Qt::CaseInsensitive) == 0;
}

bool namesThisHost(QByteArrayView clientMachine) {
    std::array<char, HOST_NAME_MAX + 1> host{};
    if (::gethostname(host.data(), host.size() - 1) != 0)
        return false;
    return namesSameHost(clientMachine, QByteArrayView(host.data()));
}

} // namespace orvex::platform::x11
