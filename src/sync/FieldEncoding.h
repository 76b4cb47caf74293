#pragma once

#include <QByteArray>
#include <QString>

namespace orvex::sync {

// The wire form of a request field: the Base64 text (standard alphabet, "=" padding) of the text's
// UTF-8 bytes, with CR LF after every 76 characters, the last group included; empty text gives an
// empty value.
QByteArray encodeField(const QString& text);

// Byte-wise percent-encoding of the form body: every byte outside 0x21 to 0x7E and every one of
// ! " # $ % & ' ( ) * + , / : ; < = > ? @ [ \ ] ^ ` { | } ~ becomes %XX (upper-case hex); ASCII letters,
// digits, "-", "." and "_" stay as they are.
QByteArray percentEncode(const QByteArray& bytes);

// "c=...&a=...&p=..." with each name and value percent-encoded.
QByteArray formBody(const QByteArray& c, const QByteArray& a, const QByteArray& p);

} // namespace orvex::sync
