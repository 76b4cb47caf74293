#include "platform/KeyFile.h"

#include "platform/FileSync.h"
#include "platform/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvex::platform {
namespace {

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

SecretStoreError failure(const QString& what) {
    return SecretStoreError(what.toStdString());
}

} // namespace

KeyFile::KeyFile(QString path, const KeyFileCodec& codec) : path_(std::move(path)), codec_(codec) {}

bool KeyFile::exists() const {
    return QFileInfo::exists(path_);
}

QByteArray KeyFile::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(
            QStringLiteral("Cannot read the sealing key file %1: %2").arg(path_, file.errorString()));
    const QByteArray stored = file.read(codec_.mostStoredBytes + 1);
    if (stored.isEmpty() || stored.size() > codec_.mostStoredBytes)
        throw failure(QStringLiteral("The sealing key file %1 is damaged").arg(path_));
    const QByteArray key = codec_.open(stored, path_);
    if (key.size() != kSealingKeyBytes)
        throw failure(QStringLiteral("The sealing key file %1 is damaged").arg(path_));
    // A key file someone opened up to others is closed again.
    if (codec_.guardedByMode &&
        (file.permissions() & ~(kOwnerOnly | QFile::ReadUser | QFile::WriteUser)) != 0)
        file.setPermissions(kOwnerOnly);
    return key;
}

QByteArray KeyFile::create(const QByteArray& key) const {
    const QFileInfo info(path_);
    QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        if (!folder.mkpath(QStringLiteral(".")))
            throw failure(QStringLiteral("Cannot make the folder %1").arg(folder.path()));
        if (codec_.guardedByMode)
            QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    const Placement placed = writeNewFile(path_, codec_.seal(key));
    if (placed.outcome == Placement::Failed)
        throw failure(QStringLiteral("Cannot write the sealing key file %1: %2").arg(path_, placed.failure));
    return placed.outcome == Placement::Placed ? key : read();
}

} // namespace orvex::platform
