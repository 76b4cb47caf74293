#pragma once

#include "platform/Desktop.h"
#include "platform/x11/KeyDownFilter.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::platform::x11 {

class XcbConnection;

// The server's keyboard mapping reduced to what the desktop adapter asks of a keycode: its role for
// activity detection, and which keycodes carry F6, Control, Alt and Shift.
class KeyboardMap {
public:
    // `keysyms` holds `keysymsPerKeycode` entries for each keycode from `minKeycode` on.
    KeyboardMap(std::uint8_t minKeycode, std::uint8_t keysymsPerKeycode, std::vector<std::uint32_t> keysyms);
    // One round trip; nothing when the server does not answer.
    static std::optional<KeyboardMap> load(XcbConnection& connection);

    KeyRole roleOf(std::uint8_t keycode) const;
    const std::vector<std::uint8_t>& keycodesOf(LiveKey key) const;

private:
    std::uint32_t keysymOf(std::uint8_t keycode) const;

    std::uint8_t minKeycode_;
    std::uint8_t keysymsPerKeycode_;
    std::vector<std::uint32_t> keysyms_;
    std::vector<std::uint8_t> f6_, control_, alt_, shift_;
};

} // namespace orvex::platform::x11
