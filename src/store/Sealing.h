#pragma once

#include <QByteArray>
#include <QString>

namespace orvex::store {

// The personal key at rest: "sealed:v1:" followed by the Base64 text of a random nonce and the
// XSalsa20-Poly1305 box of the key's UTF-8 bytes under the machine's sealing key. The text holds no
// '|', so a credential text "kodf|login|<sealed>" still splits at its last '|'. An empty key stays
// empty: an empty credentials row holds no secret.
inline constexpr const char* kSealedPrefix = "sealed:v1:";

// Throws DatabaseError when the sealing key is not 32 bytes.
QString sealKey(const QString& plain, const QByteArray& sealingKey);
// Throws UnsealError when the text is not sealed (a key stored in the clear is never used), was sealed
// under another key, or was altered.
QString unsealKey(const QString& stored, const QByteArray& sealingKey);

// "kodf|login|" + the sealed key, and back.
QString sealCredentialText(const QString& kodf, const QString& login, const QString& orvexkey,
                           const QByteArray& sealingKey);
QString unsealCredentialText(const QString& stored, const QByteArray& sealingKey);
// "kodf|login|" followed by a fixed mask when a key is stored: what a grid may show.
QString maskCredentialText(const QString& stored);

} // namespace orvex::store
