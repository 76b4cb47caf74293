#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace orvex::sync {

// A time of day written "H:MM" or "HH:MM" (hours 0 to 23, minutes 0 to 59, ASCII digits), read the
// same whatever the system locale: its second of the day, or nothing for any other text.
std::optional<std::int32_t> parseClockText(const QString& text);

} // namespace orvex::sync
