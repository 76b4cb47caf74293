#include "platform/kwin/ActiveWindowReceiver.h"

#include <QDBusMessage>
#include <QThread>

namespace orvex::platform::kwin {

namespace {

const QString kAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");

// A process id as the script writes it: decimal digits, nothing else; anything else names no process.
std::int64_t processIdOf(const QString& text) {
    bool ok = false;
    const qlonglong pid = text.toLongLong(&ok);
    return ok && pid > 0 && !text.startsWith(QLatin1Char('+')) ? pid : 0;
}

} // namespace

ActiveWindowReceiver::ActiveWindowReceiver(std::function<bool(const QString& sender)> kwinSent,
                                           std::function<void(const ActiveWindowReport&)> onReport)
    : kwinSent_(std::move(kwinSent)), onReport_(std::move(onReport)) {}

bool ActiveWindowReceiver::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Reports are handled on the agent's thread, in the order they came.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, message, connection] { handle(message, connection); }, Qt::QueuedConnection);
        return true;
    }
    handle(message, connection);
    return true;
}

void ActiveWindowReceiver::handle(const QDBusMessage& message, QDBusConnection connection) {
    auto answer = [&](const QDBusMessage& reply) {
        if (!message.isReplyRequired())
            return;
        connection.send(reply);
    };
    if (!message.interface().isEmpty() && message.interface() != kActiveWindowInterface) {
        answer(message.createErrorReply(kUnknownMethod, QStringLiteral("No such interface")));
        return;
    }
    if (!kwinSent_(message.service())) {
        answer(
            message.createErrorReply(kAccessDenied, QStringLiteral("Only KWin reports the active window")));
        return;
    }
    ActiveWindowReport report;
    QString error;
    if (!readReport(message, report, error)) {
        answer(message.createErrorReply(error, QStringLiteral("Not a report of the active window")));
        return;
    }
    answer(message.createReply());
    onReport_(report);
}

bool ActiveWindowReceiver::readReport(const QDBusMessage& message, ActiveWindowReport& report,
                                      QString& error) {
    const QList<QVariant> arguments = message.arguments();
    if (message.member() == QLatin1String("NoActiveWindow")) {
        if (!arguments.isEmpty()) {
            error = kInvalidArgs;
            return false;
        }
        report = ActiveWindowReport{};
        return true;
    }
    if (message.member() != QLatin1String("Activated")) {
        error = kUnknownMethod;
        return false;
    }
    if (arguments.size() != 3 || !std::all_of(arguments.begin(), arguments.end(), [](const QVariant& a) {
            return a.metaType() == QMetaType::fromType<QString>();
        })) {
        error = kInvalidArgs;
        return false;
    }
    report.hasWindow = true;
    report.caption = arguments[0].toString();
    report.pid = processIdOf(arguments[1].toString());
    report.resourceClass = arguments[2].toString();
    return true;
}

QString ActiveWindowReceiver::introspect(const QString&) const {
    return QStringLiteral("<interface name=\"org.orvex.DesktopApp.ActiveWindow\">"
                          "<method name=\"Activated\">"
                          "<arg name=\"caption\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"pid\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"resourceClass\" type=\"s\" direction=\"in\"/>"
                          "</method>"
                          "<method name=\"NoActiveWindow\"/>"
                          "</interface>");
}

} // namespace orvex::platform::kwin
