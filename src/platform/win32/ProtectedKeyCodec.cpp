#include "platform/win32/ProtectedKeyCodec.h"

#include "platform/SecretStore.h"
#include "platform/win32/SystemError.h"

#include <QStandardPaths>
#include <windows.h>
// windows.h first: dpapi.h needs its types.
#include <dpapi.h>

namespace orvex::platform::win32 {

namespace {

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

QByteArray unprotect(const QByteArray& stored, const QString& path) {
    DATA_BLOB sealed = blobOf(stored);
    DATA_BLOB plain{};
    if (!::CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain))
        throw failure(QStringLiteral("The sealing key file %1 cannot be opened by this user: %2")
                          .arg(path, systemErrorText(::GetLastError())));
    return takeBlob(plain);
}

QString localDataPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Orvex Desktop App/sealing.key");
}

// Sealed keys are a few hundred bytes; anything much larger is not one.
constexpr qsizetype kMostSealedBytes = 64 * 1024;

} // namespace

const KeyFileCodec kProtectedKeyCodec{localDataPath, protect, unprotect, kMostSealedBytes, false};

} // namespace orvex::platform::win32
