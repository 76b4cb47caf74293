#include "sync/ClockText.h"

namespace orvex::sync {
namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digitValue(QChar c) {
    return c.unicode() - u'0';
}

} // namespace

std::optional<std::int32_t> parseClockText(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != colon && !isDigit(text[i]))
            return std::nullopt;
    int hours = 0;
    for (qsizetype i = 0; i < colon; ++i)
        hours = hours * 10 + digitValue(text[i]);
    const int minutes = digitValue(text[colon + 1]) * 10 + digitValue(text[colon + 2]);
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return hours * 3600 + minutes * 60;
}

} // namespace orvex::sync
