#include "platform/FileSync.h"

#include <QCoreApplication>
#include <QFile>

namespace orvex::platform {

Placement writeNewFile(const QString& target, const QByteArray& bytes) {
    const QString draft = target + QStringLiteral(".%1.new").arg(QCoreApplication::applicationPid());
    QFile file(draft);
    file.remove();
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {Placement::Failed, QStringLiteral("cannot write %1: %2").arg(draft, file.errorString())};
    QString cause;
    if (file.write(bytes) != bytes.size() || !file.flush())
        cause = file.errorString();
    else
        cause = syncToDisk(file);
    file.close();
    const Placement placement =
        cause.isEmpty()
            ? placeNewFile(draft, target)
            : Placement{Placement::Failed, QStringLiteral("cannot write %1: %2").arg(draft, cause)};
    QFile::remove(draft);
    return placement;
}

} // namespace orvex::platform
