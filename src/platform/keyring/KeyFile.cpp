#include "platform/keyring/KeyFile.h"

#include "platform/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace orvex::platform::keyring {

namespace {

constexpr qsizetype kKeyBytes = 32;
const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

SecretStoreError failure(const QString& what) {
    return SecretStoreError(what.toStdString());
}

} // namespace

KeyFile::KeyFile(QString path) : path_(std::move(path)) {}

QString KeyFile::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvex-desktop-app/sealing.key");
}

bool KeyFile::exists() const {
    return QFileInfo::exists(path_);
}

QByteArray KeyFile::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(
            QStringLiteral("Cannot read the sealing key file %1: %2").arg(path_, file.errorString()));
    const QByteArray key = file.read(kKeyBytes + 1);
    if (key.size() != kKeyBytes)
        throw failure(QStringLiteral("The sealing key file %1 is damaged").arg(path_));
    // A key file someone opened up to others is closed again.
    if ((file.permissions() & ~(kOwnerOnly | QFile::ReadUser | QFile::WriteUser)) != 0)
        file.setPermissions(kOwnerOnly);
    return key;
}

QByteArray KeyFile::create(const QByteArray& key) const {
    const QFileInfo info(path_);
    QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        if (!folder.mkpath(QStringLiteral(".")))
            throw failure(QStringLiteral("Cannot make the folder %1").arg(folder.path()));
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Written in full under another name and linked into place only if no key file exists by then.
    const QString draft = path_ + QStringLiteral(".%1.new").arg(::getpid());
    QFile file(draft);
    QFile::remove(draft);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        throw failure(
            QStringLiteral("Cannot write the sealing key file %1: %2").arg(draft, file.errorString()));
    const bool written = file.write(key) == key.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written) {
        QFile::remove(draft);
        throw failure(QStringLiteral("Cannot write the sealing key file %1").arg(draft));
    }
    const int linked = ::link(QFile::encodeName(draft).constData(), QFile::encodeName(path_).constData());
    QFile::remove(draft);
    if (linked != 0 && !exists())
        throw failure(QStringLiteral("Cannot put the sealing key file %1 in place").arg(path_));
    return linked == 0 ? key : read();
}

} // namespace orvex::platform::keyring
