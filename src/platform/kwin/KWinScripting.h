#pragma once

#include <QDBusConnection>
#include <QString>

namespace orvex::platform::kwin {

// KWin's scripting interface on the session bus (org.kde.KWin, /Scripting).
class KWinScripting {
public:
    explicit KWinScripting(QDBusConnection bus);

    // Whether a KWin owns org.kde.KWin on this bus; its unique bus name, else empty.
    QString kwinOwner() const;
    // Loads the script file under `pluginName` (a copy left by an earlier run is unloaded first) and
    // starts it. False with the reason in `failure` when KWin refused it.
    bool loadAndRun(const QString& scriptPath, const QString& pluginName, QString& failure);
    // Stops and unloads the script; whether KWin had it.
    bool unload(const QString& pluginName);

private:
    QDBusConnection bus_;
};

} // namespace orvex::platform::kwin
