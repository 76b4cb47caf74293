#include "platform/keyring/PlainKeyCodec.h"

#include "platform/SecretStore.h"

#include <QStandardPaths>

namespace orvex::platform::keyring {
namespace {

QString configPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvex-desktop-app/sealing.key");
}

QByteArray asItIs(const QByteArray& key) {
    return key;
}

QByteArray asStored(const QByteArray& stored, const QString&) {
    return stored;
}

} // namespace

const KeyFileCodec kPlainKeyCodec{configPath, asItIs, asStored, kSealingKeyBytes, true};

} // namespace orvex::platform::keyring
