#pragma once

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class QDBusPendingCallWatcher;

namespace orvex::platform::gnome {

// The user's presence from Mutter's idle monitor (org.gnome.Mutter.IdleMonitor): an idle watch that
// fires once no input came for `threshold`, then a user-active watch (which Mutter fires once, at the
// next input) after each such firing. Mutter drops the watches when our connection ends.
class MutterIdleWatch final : public QObject {
    Q_OBJECT
public:
    // False when the idle monitor does not answer; `onIdleChange` is then never called.
    static std::unique_ptr<MutterIdleWatch> start(QDBusConnection bus, std::chrono::milliseconds threshold,
                                                  std::function<void(bool idle)> onIdleChange);
    ~MutterIdleWatch() override;

private Q_SLOTS:
    void watchFired(quint32 id);

private:
    MutterIdleWatch(QDBusConnection bus, std::function<void(bool idle)> onIdleChange);
    void watchForActivity();

    QDBusConnection bus_;
    std::function<void(bool idle)> onIdleChange_;
    quint32 idleWatch_ = 0;
    quint32 activeWatch_ = 0;
    std::unique_ptr<QDBusPendingCallWatcher> pendingActiveWatch_;
};

} // namespace orvex::platform::gnome
