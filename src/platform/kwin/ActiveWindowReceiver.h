#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace orvex::platform::kwin {

// The names under which the agent listens for the KWin script (active-window.js says the same).
inline const QString kAgentService = QStringLiteral("org.orvex.DesktopApp");
inline const QString kActiveWindowPath = QStringLiteral("/ActiveWindow");
inline const QString kActiveWindowInterface = QStringLiteral("org.orvex.DesktopApp.ActiveWindow");

// What the script said about the active window.
struct ActiveWindowReport {
    bool hasWindow = false;
    QString caption;
    std::int64_t pid = 0; // 0 when the script gave none
    QString resourceClass;
};

// The agent's D-Bus object that the KWin script calls: "Activated(caption, pid, resource class)", all
// three texts, and "NoActiveWindow()". Only KWin may call it: a message from any other sender on the
// session bus is refused, so no program can feed the agent captions.
class ActiveWindowReceiver final : public QDBusVirtualObject {
public:
    // `kwinSent(sender)` says whether a message's sender is the bus name that owns org.kde.KWin.
    ActiveWindowReceiver(std::function<bool(const QString& sender)> kwinSent,
                         std::function<void(const ActiveWindowReport&)> onReport);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

    // The report a call carries; false (with the D-Bus error name in `error`) when it is malformed.
    static bool readReport(const QDBusMessage& message, ActiveWindowReport& report, QString& error);

private:
    void handle(const QDBusMessage& message, QDBusConnection connection);

    std::function<bool(const QString& sender)> kwinSent_;
    std::function<void(const ActiveWindowReport&)> onReport_;
};

} // namespace orvex::platform::kwin
