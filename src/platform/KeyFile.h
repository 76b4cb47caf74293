#pragma once

#include <QByteArray>
#include <QString>

namespace orvex::platform {

// How a system keeps the sealing key in its file: where the file lies, what is written for a key and how
// a key is read back from it. Each may throw SecretStoreError.
struct KeyFileCodec {
    QString (*defaultPath)();
    QByteArray (*seal)(const QByteArray& key);
    QByteArray (*open)(const QByteArray& stored, const QString& path);
    // Anything longer is no key file.
    qsizetype mostStoredBytes;
    // The file's mode is what guards the key (owner only, in a folder of the owner only), so the mode is
    // set on the folder made for it and set back when someone opened the file up to others.
    bool guardedByMode;
};

// The sealing key in a file of the user's, where it lives when no keyring keeps it (Linux) or always
// (Windows, sealed with the user's data protection).
class KeyFile {
public:
    KeyFile(QString path, const KeyFileCodec& codec);

    const QString& path() const { return path_; }
    bool exists() const;
    // The key held by the file. Throws SecretStoreError when it cannot be read, opened or is damaged.
    QByteArray read() const;
    // Stores a new key: written in full and flushed under another name, then moved into place, never over
    // an existing file. When another process made the file first, its key is returned instead, so every
    // process ends up with the same key. Throws SecretStoreError.
    QByteArray create(const QByteArray& key) const;

private:
    QString path_;
    const KeyFileCodec& codec_;
};

} // namespace orvex::platform
