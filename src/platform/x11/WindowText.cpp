#include "platform/x11/WindowText.h"

#include <algorithm>

namespace orvex::platform::x11 {

namespace {

constexpr char escape = 0x1b;
constexpr char16_t replacement = 0xfffd;

bool isIntermediate(char c) {
    return c >= 0x20 && c <= 0x2f;
}
bool isFinal(char c) {
    return c >= 0x30 && c <= 0x7e;
}

} // namespace

QString decodeWindowText(TextEncoding encoding, QByteArrayView bytes) {
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes = bytes.first(nul);
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TextEncoding::Latin1:
        return QString::fromLatin1(bytes);
    case TextEncoding::CompoundText:
        return decodeCompoundText(bytes);
    }
    return {};
}

QString decodeCompoundText(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    bool leftIsAscii = true;   // the set in GL (0x21..0x7e)
    bool rightIsLatin1 = true; // the set in GR (0xa0..0xff)
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != escape) {
            const auto byte = static_cast<unsigned char>(c);
            const bool known = byte < 0x80 ? (leftIsAscii || byte <= 0x20 || byte == 0x7f) : rightIsLatin1;
            text.append(known ? QChar(byte) : QChar(replacement));
            ++i;
            continue;
        }
        // An escape sequence: ESC, intermediate bytes, one final byte.
        qsizetype end = i + 1;
        while (end < bytes.size() && isIntermediate(bytes[end]))
            ++end;
        if (end >= bytes.size() || !isFinal(bytes[end]))
            break;
        const QByteArrayView intermediates = bytes.sliced(i + 1, end - i - 1);
        const char final = bytes[end];
        i = end + 1;
        if (intermediates == "%" && final == 'G') {
            // A UTF-8 segment runs to ESC % @ or to the end of the text.
            qsizetype stop = bytes.sliced(i).indexOf(QByteArrayView("\x1b%@"));
            stop = stop < 0 ? bytes.size() : i + stop;
            text.append(QString::fromUtf8(bytes.sliced(i, stop - i)));
            i = stop < bytes.size() ? stop + 3 : stop;
        } else if (intermediates == "(") {
            leftIsAscii = final == 'B';
        } else if (intermediates == "-") {
            rightIsLatin1 = final == 'A';
        } else if (intermediates.startsWith("$")) {
            // A multi-byte set: whichever side it lands on, it is not one we can map.
            if (intermediates.endsWith(')') || intermediates.endsWith('-'))
                rightIsLatin1 = false;
            else
                leftIsAscii = false;
        } else if (intermediates == "%/" && i + 1 < bytes.size()) {
            // An extended segment whose length follows in two bytes; its content is skipped.
            const int length = ((bytes[i] & 0x7f) << 7) | (bytes[i + 1] & 0x7f);
            i = std::min(bytes.size(), i + 2 + length);
            text.append(QChar(replacement));
        } else if (intermediates == ")") {
            rightIsLatin1 = false; // a 94-character set in GR
        }
        // Other sequences (direction markers, ...) carry no characters.
    }
    return text;
}

} // namespace orvex::platform::x11
