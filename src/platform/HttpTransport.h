#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

namespace orvex::platform {

struct HttpRequest {
    QByteArray url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int connectTimeoutMs = 10000;
    int readTimeoutMs = 10000;
    QString caFile; // extra trusted CA certificates (PEM), next to the system store; empty for none
};

struct HttpReply {
    long status = 0;
    QByteArray body;
};

// Raised for a transport failure, a time-out, a TLS failure or an oversized reply.
class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One synchronous HTTPS POST at a time.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpReply post(const HttpRequest& request) = 0;
};

} // namespace orvex::platform
