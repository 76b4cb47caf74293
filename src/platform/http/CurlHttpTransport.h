#pragma once

#include "platform/HttpTransport.h"

#include <QString>
#include <memory>

namespace orvex::platform::http {

// HttpTransport on one libcurl easy handle, kept for the life of the agent so that the TLS connection
// to the server is reused between requests. Every request is an HTTPS POST: TLS 1.2 or newer, peer and
// host verified against the system CA store plus the request's optional CA file, no cookies, no
// redirects followed, the whole exchange bounded by the connect plus the read time-out, a reply body of
// at most kMaxReplyBytes. With an extra CA file the system store is read from its folder, certificate
// by certificate as needed, beside that file.
//
// send() drives the handle through a libcurl multi handle from the Qt event loop of the calling thread:
// a QSocketNotifier per socket libcurl asks to watch and a single-shot QTimer for the time-outs it
// asks for, so the thread never waits for the server. Should libcurl ever miss its own deadline, a
// watchdog fails the request kWatchdogSlackMs after the connect plus the read time-out.
class CurlHttpTransport final : public HttpTransport {
public:
    static constexpr long long kMaxReplyBytes = 1024 * 1024;
    // Used instead of a time-out of 0 or less, which would otherwise mean "wait forever".
    static constexpr int kFallbackTimeoutMs = 10000;
    static constexpr int kWatchdogSlackMs = 1000;

    struct Options {
        // The system's CA store as a folder of hashed certificate links. Empty: libcurl's built-in
        // default, else /etc/ssl/certs.
        QString systemCaPath;
    };

    CurlHttpTransport();
    explicit CurlHttpTransport(Options options);
    ~CurlHttpTransport() override;
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    // A transport failure, a time-out, a TLS failure, an unreadable CA file or a reply body larger than
    // kMaxReplyBytes is the result's error.
    void send(const HttpRequest& request, Done done) override;
    bool inFlight() const override;
    void abandon() override;

    // Throws TransportError for the failures send() reports.
    HttpReply post(const HttpRequest& request) override;

    // Connections opened since creation (a reused connection opens none): for measurements.
    long connectionsOpened() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvex::platform::http
