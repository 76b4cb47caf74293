#include "platform/gnome/FocusedWindowClient.h"

#include "platform/gnome/ExtensionNames.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <optional>

namespace orvex::platform::gnome {

namespace {

QDBusMessage focusedCall() {
    return QDBusMessage::createMethodCall(QLatin1String(focusedWindowService),
                                          QLatin1String(focusedWindowPath),
                                          QLatin1String(focusedWindowInterface), QStringLiteral("Focused"));
}

// The answer to Focused, or nothing when it is an error or not of the expected types.
std::optional<FocusedWindow> readAnswer(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage || answer.signature() != QLatin1String("bsis"))
        return std::nullopt;
    const QList<QVariant> values = answer.arguments();
    return FocusedWindow{values[0].toBool(), values[1].toString(), values[2].toInt(), values[3].toString()};
}

} // namespace

FocusedWindowClient::FocusedWindowClient(QDBusConnection bus,
                                         std::function<void(const FocusedWindow&)> onReport,
                                         std::function<void(bool answering)> onAnswering)
    : bus_(std::move(bus)), onReport_(std::move(onReport)), onAnswering_(std::move(onAnswering)) {
    // Signals are taken only from the process that owns the service's name.
    bus_.connect(QLatin1String(focusedWindowService), QLatin1String(focusedWindowPath),
                 QLatin1String(focusedWindowInterface), QStringLiteral("Changed"), QStringLiteral("bsis"),
                 this, SLOT(changed(bool, QString, qint32, QString)));
    serviceWatcher_ = std::make_unique<QDBusServiceWatcher>(QLatin1String(focusedWindowService), bus_,
                                                            QDBusServiceWatcher::WatchForRegistration |
                                                                QDBusServiceWatcher::WatchForUnregistration);
    connect(serviceWatcher_.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] { askLater(); });
    connect(serviceWatcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        pendingAnswer_.reset();
        report({});
        onAnswering_(false);
    });
}

FocusedWindowClient::~FocusedWindowClient() {
    bus_.disconnect(QLatin1String(focusedWindowService), QLatin1String(focusedWindowPath),
                    QLatin1String(focusedWindowInterface), QStringLiteral("Changed"), QStringLiteral("bsis"),
                    this, SLOT(changed(bool, QString, qint32, QString)));
}

bool FocusedWindowClient::askNow(std::chrono::milliseconds timeout) {
    if (!bus_.isConnected())
        return false;
    const std::optional<FocusedWindow> answer =
        readAnswer(bus_.call(focusedCall(), QDBus::Block, static_cast<int>(timeout.count())));
    if (!answer)
        return false;
    report(*answer);
    onAnswering_(true);
    return true;
}

void FocusedWindowClient::askLater() {
    pendingAnswer_ = std::make_unique<QDBusPendingCallWatcher>(bus_.asyncCall(focusedCall()));
    connect(pendingAnswer_.get(), &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                if (const std::optional<FocusedWindow> answer = readAnswer(call->reply())) {
                    report(*answer);
                    onAnswering_(true);
                }
                // Deleted later: this runs inside the watcher's own signal.
                pendingAnswer_.release()->deleteLater();
            });
}

void FocusedWindowClient::changed(bool hasWindow, const QString& title, qint32 pid, const QString& wmClass) {
    report(FocusedWindow{hasWindow, title, pid, wmClass});
}

void FocusedWindowClient::report(const FocusedWindow& window) {
    if (onReport_)
        onReport_(window);
}

} // namespace orvex::platform::gnome
