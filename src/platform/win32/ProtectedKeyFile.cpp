#include "platform/win32/ProtectedKeyFile.h"

#include "platform/FileSync.h"
#include "platform/SecretStore.h"
#include "platform/win32/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <windows.h>
// windows.h first: dpapi.h needs its types.
#include <dpapi.h>

namespace orvex::platform::win32 {

namespace {

// Sealed keys are a few hundred bytes; anything much larger is not one.
constexpr qsizetype kMostSealedBytes = 64 * 1024;

SecretStoreError failure(const QString& what) {
    return SecretStoreError(what.toStdString());
}

DATA_BLOB blobOf(const QByteArray& bytes) {
    return {DWORD(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()))};
}

QByteArray takeBlob(DATA_BLOB& blob) {
    QByteArray bytes(reinterpret_cast<const char*>(blob.pbData), qsizetype(blob.cbData));
    ::SecureZeroMemory(blob.pbData, blob.cbData);
    ::LocalFree(blob.pbData);
    return bytes;
}

QByteArray protect(const QByteArray& key) {
    DATA_BLOB plain = blobOf(key);
    DATA_BLOB sealed{};
    if (!::CryptProtectData(&plain, L"Orvex Desktop App sealing key", nullptr, nullptr, nullptr,
                            CRYPTPROTECT_UI_FORBIDDEN, &sealed))
        throw failure(QStringLiteral("Windows could not protect the sealing key: %1")
                          .arg(systemErrorText(::GetLastError())));
    return takeBlob(sealed);
}

} // namespace

ProtectedKeyFile::ProtectedKeyFile(QString path) : path_(std::move(path)) {}

QString ProtectedKeyFile::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Orvex Desktop App/sealing.key");
}

bool ProtectedKeyFile::exists() const {
    return QFileInfo::exists(path_);
}

QByteArray ProtectedKeyFile::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(
            QStringLiteral("Cannot read the sealing key file %1: %2").arg(path_, file.errorString()));
    const QByteArray sealedBytes = file.read(kMostSealedBytes + 1);
    if (sealedBytes.isEmpty() || sealedBytes.size() > kMostSealedBytes)
        throw failure(QStringLiteral("The sealing key file %1 is damaged").arg(path_));
    DATA_BLOB sealed = blobOf(sealedBytes);
    DATA_BLOB plain{};
    if (!::CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain))
        throw failure(QStringLiteral("The sealing key file %1 cannot be opened by this user: %2")
                          .arg(path_, systemErrorText(::GetLastError())));
    const QByteArray key = takeBlob(plain);
    if (key.size() != kSealingKeyBytes)
        throw failure(QStringLiteral("The sealing key file %1 is damaged").arg(path_));
    return key;
}

QByteArray ProtectedKeyFile::create(const QByteArray& key) const {
    const QFileInfo info(path_);
    QDir folder = info.absoluteDir();
    if (!folder.exists() && !folder.mkpath(QStringLiteral(".")))
        throw failure(QStringLiteral("Cannot make the folder %1").arg(folder.path()));

    const Placement placed = writeNewFile(path_, protect(key));
    if (placed.outcome == Placement::Failed)
        throw failure(QStringLiteral("Cannot write the sealing key file %1: %2").arg(path_, placed.failure));
    return placed.outcome == Placement::Placed ? key : read();
}

} // namespace orvex::platform::win32
