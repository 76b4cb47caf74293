#pragma once

#include <curl/curl.h>
#include <functional>
#include <memory>

namespace orvex::platform::http {

// A libcurl multi handle driven by the Qt event loop of the thread that made it: a QSocketNotifier for
// each socket libcurl asks to watch and one single-shot QTimer for the time-outs it asks for. One easy
// handle at a time; its `finished` is called from the event loop with the transfer's result.
class QtCurlMulti {
public:
    using Finished = std::function<void(CURLcode)>;

    QtCurlMulti();
    ~QtCurlMulti();
    QtCurlMulti(const QtCurlMulti&) = delete;
    QtCurlMulti& operator=(const QtCurlMulti&) = delete;

    // Starts the transfer of `easy`; false when libcurl refuses it (then `finished` is never called).
    bool start(CURL* easy, Finished finished);
    // Takes the transfer in progress out of the multi handle; its `finished` is not called.
    void stop();
    bool busy() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvex::platform::http
