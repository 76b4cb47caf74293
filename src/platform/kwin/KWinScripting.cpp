#include "platform/kwin/KWinScripting.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace orvex::platform::kwin {

namespace {

const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kScriptInterface = QStringLiteral("org.kde.kwin.Script");
// KWin answers at once; a KWin that hangs must not hold up the agent's start or end for long.
constexpr int kCallTimeoutMs = 3000;

} // namespace

KWinScripting::KWinScripting(QDBusConnection bus) : bus_(std::move(bus)) {}

QString KWinScripting::kwinOwner() const {
    if (!bus_.isConnected() || bus_.interface() == nullptr)
        return {};
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(kKWinService);
    return owner.isValid() ? owner.value() : QString();
}

bool KWinScripting::loadAndRun(const QString& scriptPath, const QString& pluginName, QString& failure) {
    // A copy left by an agent that ended without unloading it would make the load fail.
    unload(pluginName);
    QDBusMessage load = QDBusMessage::createMethodCall(kKWinService, kScriptingPath, kScriptingInterface,
                                                       QStringLiteral("loadScript"));
    load << scriptPath << pluginName;
    const QDBusReply<int> id = bus_.call(load, QDBus::Block, kCallTimeoutMs);
    if (!id.isValid()) {
        failure = QStringLiteral("KWin did not load the script: ") + id.error().message();
        return false;
    }
    if (id.value() < 0) {
        failure = QStringLiteral("KWin refused the script ") + scriptPath;
        return false;
    }
    // Plasma 6 puts the script under /Scripting/ScriptN, KWin 5 under /N.
    const QString number = QString::number(id.value());
    QDBusError error;
    for (const QString& path :
         {kScriptingPath + QStringLiteral("/Script") + number, QLatin1Char('/') + number}) {
        const QDBusMessage run =
            QDBusMessage::createMethodCall(kKWinService, path, kScriptInterface, QStringLiteral("run"));
        const QDBusReply<void> ran = bus_.call(run, QDBus::Block, kCallTimeoutMs);
        if (ran.isValid())
            return true;
        error = ran.error();
    }
    failure = QStringLiteral("KWin did not start the script: ") + error.message();
    unload(pluginName);
    return false;
}

bool KWinScripting::unload(const QString& pluginName) {
    QDBusMessage unload = QDBusMessage::createMethodCall(kKWinService, kScriptingPath, kScriptingInterface,
                                                         QStringLiteral("unloadScript"));
    unload << pluginName;
    const QDBusReply<bool> unloaded = bus_.call(unload, QDBus::Block, kCallTimeoutMs);
    return unloaded.isValid() && unloaded.value();
}

} // namespace orvex::platform::kwin
