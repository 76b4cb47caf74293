#include "platform/http/CurlHttpTransport.h"

#include "platform/http/QtCurlMulti.h"

#include <QFileInfo>
#include <QTimer>
#include <curl/curl.h>
#include <string>

namespace orvex::platform::http {
namespace {

struct ReplySink {
    QByteArray body;
    bool tooLarge = false;
};

size_t appendToReply(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<ReplySink*>(userData);
    const size_t bytes = size * count;
    if (static_cast<long long>(sink->body.size()) + static_cast<long long>(bytes) >
        CurlHttpTransport::kMaxReplyBytes) {
        sink->tooLarge = true;
        return 0; // anything but `bytes` makes libcurl abort the transfer
    }
    sink->body.append(data, qsizetype(bytes));
    return bytes;
}

std::string describe(CURLcode code, const char* detail) {
    std::string kind;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        kind = "time-out";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        kind = "server not reachable";
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        kind = "TLS failure";
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        kind = "connection broken";
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        kind = "bad server address";
        break;
    default:
        kind = "transport failure";
        break;
    }
    std::string text = kind + ": " + curl_easy_strerror(code);
    if (detail != nullptr && detail[0] != '\0')
        text += std::string(" (") + detail + ")";
    return text;
}

long positiveOr(int ms, int fallback) {
    return ms > 0 ? ms : fallback;
}

} // namespace

struct CurlHttpTransport::Impl {
    CURL* handle = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray defaultCaBundle; // libcurl's built-in bundle, used when no extra CA file is given
    QByteArray systemCaPath;
    QString caFileInUse; // the extra CA file set on the handle
    long connections = 0;

    // The transfer on the handle: what it sends and what it has received.
    curl_slist* headers = nullptr;
    QByteArray body;
    ReplySink sink;

    // send(): the multi handle, the caller's continuation and the watchdog.
    std::unique_ptr<QtCurlMulti> multi;
    Done done;
    QTimer watchdog;
    // Tells a failure reported from the event loop which request it belongs to.
    quint64 generation = 0;

    void setCaCertificates(const QString& caFile) {
        if (caFile == caFileInUse)
            return;
        if (caFile.isEmpty()) {
            curl_easy_setopt(handle, CURLOPT_CAINFO,
                             defaultCaBundle.isEmpty() ? nullptr : defaultCaBundle.constData());
        } else {
            if (!QFileInfo(caFile).isReadable())
                throw TransportError("cannot read the CA file " + caFile.toStdString());
            curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.toLocal8Bit().constData());
        }
        caFileInUse = caFile;
    }

    // Sets the handle up for one POST; throws TransportError when it cannot be sent.
    void prepare(const HttpRequest& request) {
        errorText[0] = '\0';
        setCaCertificates(request.caFile);
        const long connectMs = positiveOr(request.connectTimeoutMs, kFallbackTimeoutMs);
        const long readMs = positiveOr(request.readTimeoutMs, kFallbackTimeoutMs);

        release();
        headers = curl_slist_append(nullptr, "Expect:");
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).constData());
        body = request.body;
        sink = ReplySink();
        curl_easy_setopt(handle, CURLOPT_URL, request.url.constData());
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, connectMs + readMs);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    }

    void release() {
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
        curl_slist_free_all(headers);
        headers = nullptr;
    }

    // The reply of the transfer just ended; throws TransportError when there is none.
    HttpReply finish(CURLcode code) {
        release();
        long opened = 0;
        if (curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &opened) == CURLE_OK)
            connections += opened;
        if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            throw TransportError("reply larger than 1 MiB");
        if (code != CURLE_OK)
            throw TransportError(describe(code, errorText));
        HttpReply reply;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
        reply.body = std::move(sink.body);
        sink = ReplySink();
        return reply;
    }

    // Ends the request in flight with `result`, its bookkeeping done first.
    void complete(const HttpResult& result) {
        watchdog.stop();
        ++generation;
        Done continuation = std::move(done);
        done = nullptr;
        if (continuation)
            continuation(result);
    }

    // A failure found before libcurl took the request reaches the caller from the event loop too.
    void failSoon(const QString& error) {
        const quint64 request = generation;
        QTimer::singleShot(0, &watchdog, [this, request, error] {
            if (request == generation)
                complete(HttpResult{{}, error});
        });
    }
};

CurlHttpTransport::CurlHttpTransport() : CurlHttpTransport(Options{}) {}

CurlHttpTransport::CurlHttpTransport(Options options) : impl_(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        curl_global_cleanup();
        throw TransportError("cannot create an HTTP client");
    }
    impl_->handle = handle;
    char* builtIn = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn != nullptr)
        impl_->defaultCaBundle = builtIn;
    impl_->systemCaPath = options.systemCaPath.toLocal8Bit();
    if (impl_->systemCaPath.isEmpty()) {
        builtIn = nullptr;
        if (curl_easy_getinfo(handle, CURLINFO_CAPATH, &builtIn) == CURLE_OK && builtIn != nullptr)
            impl_->systemCaPath = builtIn;
        else
            impl_->systemCaPath = "/etc/ssl/certs";
    }

    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, impl_->errorText);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // The system store as a folder: beside an extra CA file, and looked up only for the issuers needed.
    if (QFileInfo(QString::fromLocal8Bit(impl_->systemCaPath)).isDir())
        curl_easy_setopt(handle, CURLOPT_CAPATH, impl_->systemCaPath.constData());
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxReplyBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &appendToReply);
    // No cookie engine is switched on: none is stored and none is sent.

    impl_->watchdog.setSingleShot(true);
    QObject::connect(&impl_->watchdog, &QTimer::timeout, [impl = impl_.get()] {
        impl->multi->stop();
        impl->release();
        impl->complete(HttpResult{{}, QStringLiteral("time-out: the server did not answer in time")});
    });
}

CurlHttpTransport::~CurlHttpTransport() {
    abandon();
    impl_->multi.reset();
    impl_->release();
    curl_easy_cleanup(impl_->handle);
    curl_global_cleanup();
}

long CurlHttpTransport::connectionsOpened() const {
    return impl_->connections;
}

void CurlHttpTransport::send(const HttpRequest& request, Done done) {
    if (inFlight()) {
        // The request in flight keeps the handle; only the new one fails.
        QTimer::singleShot(0, &impl_->watchdog, [done = std::move(done)] {
            done(HttpResult{{}, QStringLiteral("another request is in flight")});
        });
        return;
    }
    impl_->done = std::move(done);
    if (!impl_->multi)
        impl_->multi = std::make_unique<QtCurlMulti>();
    try {
        impl_->prepare(request);
    } catch (const TransportError& error) {
        impl_->failSoon(QString::fromStdString(error.what()));
        return;
    }
    Impl* impl = impl_.get();
    const bool started = impl->multi->start(impl->handle, [impl](CURLcode code) {
        HttpResult result;
        try {
            result.reply = impl->finish(code);
        } catch (const TransportError& error) {
            result.error = QString::fromStdString(error.what());
        }
        impl->complete(result);
    });
    if (!started) {
        impl->release();
        impl->failSoon(QStringLiteral("transport failure: the request could not be started"));
        return;
    }
    impl->watchdog.start(int(positiveOr(request.connectTimeoutMs, kFallbackTimeoutMs) +
                             positiveOr(request.readTimeoutMs, kFallbackTimeoutMs) + kWatchdogSlackMs));
}

bool CurlHttpTransport::inFlight() const {
    return bool(impl_->done);
}

void CurlHttpTransport::abandon() {
    if (impl_->multi)
        impl_->multi->stop();
    impl_->release();
    impl_->watchdog.stop();
    ++impl_->generation;
    impl_->done = nullptr;
}

HttpReply CurlHttpTransport::post(const HttpRequest& request) {
    if (inFlight())
        throw TransportError("another request is in flight");
    impl_->prepare(request);
    const CURLcode code = curl_easy_perform(impl_->handle);
    return impl_->finish(code);
}

} // namespace orvex::platform::http
