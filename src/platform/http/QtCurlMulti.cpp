#include "platform/http/QtCurlMulti.h"

#include <QSocketNotifier>
#include <QTimer>
#include <map>

namespace orvex::platform::http {

struct QtCurlMulti::Impl {
    // The notifiers of one socket. libcurl may stop watching a socket from inside the notifier's own
    // signal, so a notifier is disabled there and deleted later, never at once.
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    Finished finished;
    QTimer timeout;
    std::map<curl_socket_t, Watch> watches;

    static void drop(QSocketNotifier*& notifier) {
        if (notifier == nullptr)
            return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }

    QSocketNotifier* notifierFor(curl_socket_t socket, QSocketNotifier::Type type) {
        auto* notifier = new QSocketNotifier(qintptr(socket), type);
        const int bitmask = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [this, socket, bitmask] { act(socket, bitmask); });
        return notifier;
    }

    void watch(curl_socket_t socket, int what) {
        Watch& w = watches[socket];
        const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        if (wantRead && w.read == nullptr)
            w.read = notifierFor(socket, QSocketNotifier::Read);
        else if (!wantRead)
            drop(w.read);
        if (wantWrite && w.write == nullptr)
            w.write = notifierFor(socket, QSocketNotifier::Write);
        else if (!wantWrite)
            drop(w.write);
    }

    void unwatch(curl_socket_t socket) {
        const auto found = watches.find(socket);
        if (found == watches.end())
            return;
        drop(found->second.read);
        drop(found->second.write);
        watches.erase(found);
    }

    // Outside any signal, on the way out.
    void deleteAllWatches() {
        for (auto& [socket, w] : watches) {
            delete w.read;
            delete w.write;
        }
        watches.clear();
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
        auto* impl = static_cast<Impl*>(self);
        if (what == CURL_POLL_REMOVE)
            impl->unwatch(socket);
        else
            impl->watch(socket, what);
        return 0;
    }

    static int onTimeout(CURLM*, long timeoutMs, void* self) {
        auto* impl = static_cast<Impl*>(self);
        if (timeoutMs < 0)
            impl->timeout.stop();
        else
            impl->timeout.start(int(timeoutMs)); // never act from inside a libcurl callback
        return 0;
    }

    void act(curl_socket_t socket, int bitmask) {
        int running = 0;
        curl_multi_socket_action(multi, socket, bitmask, &running);
        collect();
    }

    // Hands a finished transfer to its owner, after every piece of bookkeeping, so that `finished`
    // may start the next transfer.
    void collect() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE || message->easy_handle != easy)
                continue;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, easy);
            easy = nullptr;
            Finished done = std::move(finished);
            finished = nullptr;
            if (done)
                done(result);
            return;
        }
    }
};

QtCurlMulti::QtCurlMulti() : impl_(std::make_unique<Impl>()) {
    impl_->multi = curl_multi_init();
    impl_->timeout.setSingleShot(true);
    QObject::connect(&impl_->timeout, &QTimer::timeout,
                     [impl = impl_.get()] { impl->act(CURL_SOCKET_TIMEOUT, 0); });
    curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
    curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETDATA, impl_.get());
    curl_multi_setopt(impl_->multi, CURLMOPT_TIMERFUNCTION, &Impl::onTimeout);
    curl_multi_setopt(impl_->multi, CURLMOPT_TIMERDATA, impl_.get());
}

QtCurlMulti::~QtCurlMulti() {
    stop();
    impl_->deleteAllWatches();
    curl_multi_cleanup(impl_->multi);
}

bool QtCurlMulti::start(CURL* easy, Finished finished) {
    if (impl_->multi == nullptr || impl_->easy != nullptr)
        return false;
    impl_->easy = easy;
    impl_->finished = std::move(finished);
    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        impl_->easy = nullptr;
        impl_->finished = nullptr;
        return false;
    }
    return true;
}

void QtCurlMulti::stop() {
    if (impl_->easy == nullptr)
        return;
    curl_multi_remove_handle(impl_->multi, impl_->easy);
    impl_->easy = nullptr;
    impl_->finished = nullptr;
}

bool QtCurlMulti::busy() const {
    return impl_->easy != nullptr;
}

} // namespace orvex::platform::http
