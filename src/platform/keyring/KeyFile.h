#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvex::platform::keyring {

// The sealing key in a file only its owner may read (mode 0600, in a folder of mode 0700): where the
// key lives when no desktop keyring runs.
class KeyFile {
public:
    explicit KeyFile(QString path);

    // $XDG_CONFIG_HOME/orvex-desktop-app/sealing.key (~/.config when the variable is not set).
    static QString defaultPath();

    const QString& path() const { return path_; }
    bool exists() const;
    // The key held by the file. Throws SecretStoreError when it cannot be read or is damaged.
    QByteArray read() const;
    // Stores a new key. When another process made the file first, its key is returned instead, so
    // every process ends up with the same key. Throws SecretStoreError.
    QByteArray create(const QByteArray& key) const;

private:
    QString path_;
};

} // namespace orvex::platform::keyring
