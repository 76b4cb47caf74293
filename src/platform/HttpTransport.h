#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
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

// What became of one request sent with HttpTransport::send: the reply, or why none came.
struct HttpResult {
    HttpReply reply;
    QString error; // non-empty: no reply (transport failure, time-out, TLS failure, oversized reply)
};

// Raised for a transport failure, a time-out, a TLS failure or an oversized reply.
class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// HTTPS POSTs to the server, one at a time.
class HttpTransport {
public:
    using Done = std::function<void(const HttpResult&)>;

    virtual ~HttpTransport() = default;

    // Starts a request and returns at once: the caller's thread goes on while the server answers.
    // `done` is called exactly once with the outcome, from the event loop, unless abandon() comes
    // first. A request sent while another is in flight fails at once, with an error.
    virtual void send(const HttpRequest& request, Done done) = 0;
    virtual bool inFlight() const = 0;
    // Drops the request in flight, if any: its `done` is never called.
    virtual void abandon() = 0;

    // Waits for the whole reply on the calling thread; throws TransportError. For tools and tests.
    virtual HttpReply post(const HttpRequest& request) = 0;
};

} // namespace orvex::platform
