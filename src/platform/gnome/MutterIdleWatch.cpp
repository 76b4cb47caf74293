#include "platform/gnome/MutterIdleWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace orvex::platform::gnome {

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString corePath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

QDBusMessage idleMonitorCall(const QString& method, const QList<QVariant>& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, corePath, interface, method);
    call.setArguments(arguments);
    return call;
}

// Asked once, at start; the shell answers at once unless it hangs.
constexpr int startTimeoutMs = 2000;

} // namespace

std::unique_ptr<MutterIdleWatch> MutterIdleWatch::start(QDBusConnection bus,
                                                        std::chrono::milliseconds threshold,
                                                        std::function<void(bool idle)> onIdleChange) {
    if (!bus.isConnected())
        return nullptr;
    std::unique_ptr<MutterIdleWatch> watch(new MutterIdleWatch(bus, std::move(onIdleChange)));
    // Subscribed before the watch exists, so that no firing is missed.
    if (!bus.connect(service, corePath, interface, QStringLiteral("WatchFired"), watch.get(),
                     SLOT(watchFired(quint32))))
        return nullptr;
    const QDBusMessage answer = bus.call(
        idleMonitorCall(QStringLiteral("AddIdleWatch"), {QVariant::fromValue(quint64(threshold.count()))}),
        QDBus::Block, startTimeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.signature() != QLatin1String("u"))
        return nullptr;
    watch->idleWatch_ = answer.arguments().constFirst().toUInt();
    return watch;
}

MutterIdleWatch::MutterIdleWatch(QDBusConnection bus, std::function<void(bool idle)> onIdleChange)
    : bus_(std::move(bus)), onIdleChange_(std::move(onIdleChange)) {}

MutterIdleWatch::~MutterIdleWatch() {
    bus_.disconnect(service, corePath, interface, QStringLiteral("WatchFired"), this,
                    SLOT(watchFired(quint32)));
    for (const quint32 id : {idleWatch_, activeWatch_}) {
        if (id != 0)
            bus_.asyncCall(idleMonitorCall(QStringLiteral("RemoveWatch"), {QVariant::fromValue(id)}));
    }
}

void MutterIdleWatch::watchFired(quint32 id) {
    if (id == 0)
        return;
    if (id == idleWatch_) {
        onIdleChange_(true);
        watchForActivity();
    } else if (id == activeWatch_) {
        // Mutter removes a user-active watch once it fired.
        activeWatch_ = 0;
        onIdleChange_(false);
    }
}

void MutterIdleWatch::watchForActivity() {
    if (activeWatch_ != 0 || pendingActiveWatch_)
        return;
    pendingActiveWatch_ = std::make_unique<QDBusPendingCallWatcher>(
        bus_.asyncCall(idleMonitorCall(QStringLiteral("AddUserActiveWatch"))));
    connect(pendingActiveWatch_.get(), &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher*) {
                const QDBusPendingReply<quint32> reply = *pendingActiveWatch_;
                if (reply.isValid())
                    activeWatch_ = reply.value();
                // Deleted later: this runs inside the watcher's own signal.
                pendingActiveWatch_.release()->deleteLater();
            });
}

} // namespace orvex::platform::gnome
