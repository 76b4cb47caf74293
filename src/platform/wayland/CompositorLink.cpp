#include "platform/wayland/CompositorLink.h"

#include "platform/wayland/WaylandConnection.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

namespace orvex::platform::wayland {

CompositorLink::CompositorLink(QByteArray displayName, std::chrono::milliseconds reconnectInterval,
                               Hooks hooks)
    : displayName_(std::move(displayName)), reconnectInterval_(reconnectInterval), hooks_(std::move(hooks)) {}

CompositorLink::~CompositorLink() = default;

WaylandConnection* CompositorLink::connection(bool retryNow) {
    if (connection_) {
        if (!connection_->broken())
            return connection_.get();
        connectionLost();
    }
    const auto now = std::chrono::steady_clock::now();
    if (!retryNow && attempts_ > 0 && now - lastAttempt_ < reconnectInterval_)
        return nullptr;
    lastAttempt_ = now;
    ++attempts_;
    connection_ = WaylandConnection::open(displayName_);
    if (!connection_) {
        scheduleReconnect();
        return nullptr;
    }
    if (reconnectTimer_)
        reconnectTimer_->stop();
    if (hooks_.connected)
        hooks_.connected(*connection_);
    retiredNotifier_.reset();
    notifier_ = std::make_unique<QSocketNotifier>(connection_->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
    connection_->dispatchAvailable();
    return connection_.get();
}

WaylandConnection* CompositorLink::currentAfterEvents() {
    if (connection() == nullptr)
        return nullptr;
    readEvents();
    return connection_.get();
}

void CompositorLink::keepTrying() {
    keepTrying_ = true;
    if (!connection_)
        scheduleReconnect();
}

void CompositorLink::readEvents() {
    if (readingEvents_ || !connection_)
        return;
    readingEvents_ = true;
    const bool alive = connection_->dispatchAvailable();
    readingEvents_ = false;
    if (!alive)
        connectionLost();
}

void CompositorLink::connectionLost() {
    qWarning("The Wayland compositor went away; trying to connect again every %lld ms",
             static_cast<long long>(reconnectInterval_.count()));
    if (notifier_) {
        notifier_->setEnabled(false);
        retiredNotifier_ = std::move(notifier_);
    }
    if (hooks_.releasing)
        hooks_.releasing();
    connection_.reset();
    lastAttempt_ = std::chrono::steady_clock::now();
    if (hooks_.lost)
        hooks_.lost();
    scheduleReconnect();
}

void CompositorLink::scheduleReconnect() {
    // With a listener waiting for changes nobody else may ask soon enough, so the link asks itself.
    if (!keepTrying_)
        return;
    if (!reconnectTimer_) {
        reconnectTimer_ = std::make_unique<QTimer>();
        reconnectTimer_->setInterval(reconnectInterval_);
        QObject::connect(reconnectTimer_.get(), &QTimer::timeout, reconnectTimer_.get(),
                         [this] { connection(true); });
    }
    if (!reconnectTimer_->isActive())
        reconnectTimer_->start();
}

} // namespace orvex::platform::wayland
