#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QDBusServiceWatcher;
class QDBusPendingCallWatcher;

namespace orvex::platform::gnome {

// What the extension reports about the focused window.
struct FocusedWindow {
    bool hasWindow = false;
    QString title;
    qint32 pid = 0;
    QString wmClass;
};

// The extension's object on the session bus: its change signal, and its answer when it (re)appears.
// While the extension is not on the bus the report is "no window". `onAnswering` is told when the
// extension starts answering (enabled, possibly after the agent started) and when it leaves the bus.
class FocusedWindowClient final : public QObject {
    Q_OBJECT
public:
    FocusedWindowClient(QDBusConnection bus, std::function<void(const FocusedWindow&)> onReport,
                        std::function<void(bool answering)> onAnswering);
    ~FocusedWindowClient() override;

    // Asks the extension now, waiting at most `timeout`; whether it answered (the answer is reported).
    bool askNow(std::chrono::milliseconds timeout);

private Q_SLOTS:
    void changed(bool hasWindow, const QString& title, qint32 pid, const QString& wmClass);

private:
    void askLater();
    void report(const FocusedWindow& window);

    QDBusConnection bus_;
    std::function<void(const FocusedWindow&)> onReport_;
    std::function<void(bool answering)> onAnswering_;
    std::unique_ptr<QDBusServiceWatcher> serviceWatcher_;
    std::unique_ptr<QDBusPendingCallWatcher> pendingAnswer_;
};

} // namespace orvex::platform::gnome
