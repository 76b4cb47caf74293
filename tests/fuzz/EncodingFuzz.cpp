// The request encoding: any text and any bytes. A field decodes back to the UTF-8 of its text, in lines
// of at most 76 characters each ended by CR LF; percent-encoding leaves only the allowed characters and
// decodes back to the same bytes; a form body splits back into its three values.
#include "sync/FieldEncoding.h"

#include <QList>
#include <cstdint>
#include <cstdlib>

using namespace orvex::sync;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

void checkPercentEncoding(const QByteArray& bytes) {
    const QByteArray encoded = percentEncode(bytes);
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%') {
            check(i + 2 < encoded.size());
            check(QByteArrayLiteral("0123456789ABCDEF").contains(encoded[i + 1]));
            check(QByteArrayLiteral("0123456789ABCDEF").contains(encoded[i + 2]));
            i += 2;
        } else {
            check(isUnreserved(encoded[i]));
        }
    }
    check(QByteArray::fromPercentEncoding(encoded) == bytes);
}

void checkField(const QString& text) {
    const QByteArray field = encodeField(text);
    const QByteArray utf8 = text.toUtf8();
    // Full lines of 76 characters each end in CR LF; what is left after the last one has no line end.
    const QList<QByteArray> lines = field.split('\n');
    QByteArray base64;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        check(lines[i].size() == 77 && lines[i].endsWith('\r'));
        base64 += lines[i].chopped(1);
    }
    check(lines.back().size() < 76 && !lines.back().contains('\r'));
    base64 += lines.back();
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    check(decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok);
    check(decoded.decoded == utf8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkPercentEncoding(bytes);
    // The bytes as UTF-8 text (invalid sequences become U+FFFD) and as UTF-16 units (lone surrogates too).
    checkField(QString::fromUtf8(bytes));
    checkField(QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2));

    const QList<QByteArray> parts = bytes.split('\0');
    const QByteArray c = parts.value(0), a = parts.value(1), p = parts.value(2);
    const QList<QByteArray> pairs = formBody(c, a, p).split('&');
    check(pairs.size() == 3);
    const QByteArray names[] = {"c", "a", "p"};
    const QByteArray values[] = {c, a, p};
    for (int i = 0; i < 3; ++i) {
        const qsizetype equals = pairs[i].indexOf('=');
        check(equals >= 0);
        check(QByteArray::fromPercentEncoding(pairs[i].left(equals)) == names[i]);
        check(QByteArray::fromPercentEncoding(pairs[i].mid(equals + 1)) == values[i]);
    }
    return 0;
}
