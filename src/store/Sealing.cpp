/*
 * Seals the personal key with a libsodium secretbox under the machine's sealing key and opens it
 * again. Credential texts "kodf|login|<sealed>" are handled by working only on what follows their
 * last '|'. maskCredentialText turns such a text into what a grid may show without using any key.
 * Empty keys pass through untouched, so they never need a sealing key.
 */
#include "store/Sealing.h"

#include "store/Database.h"

#include <sodium.h>

namespace orvex::store {

namespace {

void ensureSodium() {
    // sodium_init() is idempotent and thread-safe; it fails only when no entropy source exists.
    if (sodium_init() < 0)
        throw DatabaseError("The sealing library could not start (no source of randomness)");
}

void checkKey(const QByteArray& sealingKey) {
    if (sealingKey.size() != static_cast<qsizetype>(crypto_secretbox_KEYBYTES))
        throw DatabaseError("The sealing key has the wrong length");
}

UnsealError unreadable() {
    return UnsealError("The personal key was sealed on another machine or is damaged; sign in again");
}

} // namespace

QString sealKey(const QString& plain, const QByteArray& sealingKey) {
    if (plain.isEmpty())
        return {};
    ensureSodium();
    checkKey(sealingKey);
    const QByteArray message = plain.toUtf8();
    // The layout is the nonce, then the MAC and ciphertext. A 10-byte key gives 24 + 16 + 10 = 50
    // bytes, which is 68 Base64 characters.
    QByteArray box(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                       message.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // Each call uses a fresh random nonce, so sealing the same key twice gives different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(sealingKey.constData()));
    return QLatin1String(kSealedPrefix) + QString::fromLatin1(box.toBase64());
}

QString unsealKey(const QString& stored, const QByteArray& sealingKey) {
    if (stored.isEmpty())
        return {};
    if (!stored.startsWith(QLatin1String(kSealedPrefix)))
        throw UnsealError("The personal key is stored in the clear; it is not used, sign in again");
    ensureSodium();
    checkKey(sealingKey);
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(qstrlen(kSealedPrefix))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Text that is not strict Base64, or is too short to hold the nonce and MAC, fails the same
    // way as a wrong key.
    if (!decoded || (*decoded).size() < overhead)
        throw unreadable();
    const auto* nonce = reinterpret_cast<const unsigned char*>((*decoded).constData());
    QByteArray message((*decoded).size() - overhead, Qt::Uninitialized);
    // The length passed leaves out only the nonce. The MAC check fails for a wrong sealing key or
    // for any altered byte.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>((*decoded).size()) - crypto_secretbox_NONCEBYTES, nonce,
            reinterpret_cast<const unsigned char*>(sealingKey.constData())) != 0)
        throw unreadable();
    return QString::fromUtf8(message);
}

QString sealCredentialText(const QString& kodf, const QString& login, const QString& orvexkey,
                           const QByteArray& sealingKey) {
    return kodf + u'|' + login + u'|' + sealKey(orvexkey, sealingKey);
}

QString unsealCredentialText(const QString& stored, const QByteArray& sealingKey) {
    // Only the part after the last '|' is unsealed, so "a|b|" comes back unchanged because the
    // empty tail unseals to empty.
    const qsizetype cut = stored.lastIndexOf(u'|');
    if (cut < 0)
        return unsealKey(stored, sealingKey);
    return stored.left(cut + 1) + unsealKey(stored.mid(cut + 1), sealingKey);
}

QString maskCredentialText(const QString& stored) {
    const qsizetype cut = stored.lastIndexOf(u'|');
    // Examples: "" stays "", "a|b|" stays as it is, and a text with no '|' becomes the mask alone.
    if (cut < 0 || cut + 1 == stored.size())
        return cut < 0 && !stored.isEmpty() ? QStringLiteral("********") : stored;
    return stored.left(cut + 1) + QStringLiteral("********");
}

} // namespace orvex::store
