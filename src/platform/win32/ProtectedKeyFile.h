#pragma once

#include <QByteArray>
#include <QString>

namespace orvex::platform::win32 {

// The sealing key in a file, itself sealed with the user's Windows data protection (DPAPI,
// CryptProtectData): only the same user on the same machine can open it.
class ProtectedKeyFile {
public:
    explicit ProtectedKeyFile(QString path);

    // %LOCALAPPDATA%\Orvex Desktop App\sealing.key
    static QString defaultPath();

    const QString& path() const { return path_; }
    bool exists() const;
    // The key held by the file. Throws SecretStoreError when it cannot be read, opened or is damaged.
    QByteArray read() const;
    // Stores a new key: written in full and flushed under another name, then moved into place with
    // write-through, never over an existing file. When another process made the file first, its key
    // is returned instead, so every process ends up with the same key. Throws SecretStoreError.
    QByteArray create(const QByteArray& key) const;

private:
    QString path_;
};

} // namespace orvex::platform::win32
