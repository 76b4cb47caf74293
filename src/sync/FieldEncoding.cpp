#include "sync/FieldEncoding.h"

namespace orvex::sync {
namespace {

constexpr qsizetype kLineLength = 76;

bool staysAsIs(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_';
}

} // namespace

QByteArray encodeField(const QString& text) {
    const QByteArray base64 = text.toUtf8().toBase64();
    QByteArray lines;
    lines.reserve(base64.size() + (base64.size() / kLineLength) * 2);
    for (qsizetype start = 0; start < base64.size(); start += kLineLength) {
        const QByteArray line = base64.mid(start, kLineLength);
        lines += line;
        if (line.size() == kLineLength)
            lines += "\r\n";
    }
    return lines;
}

QByteArray percentEncode(const QByteArray& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (staysAsIs(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

QByteArray formBody(const QByteArray& c, const QByteArray& a, const QByteArray& p) {
    return percentEncode("c") + '=' + percentEncode(c) + '&' + percentEncode("a") + '=' + percentEncode(a) +
           '&' + percentEncode("p") + '=' + percentEncode(p);
}

} // namespace orvex::sync
