#include "platform/x11/KeyboardMap.h"

#include "platform/x11/UniqueCPointer.h"
#include "platform/x11/XcbConnection.h"

#include <xcb/xcb.h>

namespace orvex::platform::x11 {

namespace {

// Keysyms from the X protocol's keysym table.
constexpr std::uint32_t keysymF6 = 0xffc3;
constexpr std::uint32_t keysymF10 = 0xffc7;
constexpr std::uint32_t keysymShiftL = 0xffe1;
constexpr std::uint32_t keysymShiftR = 0xffe2;
constexpr std::uint32_t keysymControlL = 0xffe3;
constexpr std::uint32_t keysymControlR = 0xffe4;
constexpr std::uint32_t keysymMetaL = 0xffe7;
constexpr std::uint32_t keysymMetaR = 0xffe8;
constexpr std::uint32_t keysymAltL = 0xffe9;
constexpr std::uint32_t keysymAltR = 0xffea;

bool isAlt(std::uint32_t keysym) {
    return keysym == keysymAltL || keysym == keysymAltR || keysym == keysymMetaL || keysym == keysymMetaR;
}

} // namespace

KeyboardMap::KeyboardMap(std::uint8_t minKeycode, std::uint8_t keysymsPerKeycode,
                         std::vector<std::uint32_t> keysyms)
    : minKeycode_(minKeycode), keysymsPerKeycode_(keysymsPerKeycode), keysyms_(std::move(keysyms)) {
    for (unsigned keycode = minKeycode_; keycode <= 255; ++keycode) {
        const std::uint32_t keysym = keysymOf(static_cast<std::uint8_t>(keycode));
        if (keysym == keysymF6)
            f6_.push_back(static_cast<std::uint8_t>(keycode));
        else if (keysym == keysymControlL || keysym == keysymControlR)
            control_.push_back(static_cast<std::uint8_t>(keycode));
        else if (isAlt(keysym))
            alt_.push_back(static_cast<std::uint8_t>(keycode));
        else if (keysym == keysymShiftL || keysym == keysymShiftR)
            shift_.push_back(static_cast<std::uint8_t>(keycode));
    }
}

std::optional<KeyboardMap> KeyboardMap::load(XcbConnection& connection) {
    xcb_connection_t* c = connection.raw();
    const std::uint8_t first = connection.minKeycode();
    const auto count = static_cast<std::uint8_t>(connection.maxKeycode() - first + 1);
    UniqueCPointer<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr));
    if (!reply)
        return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    return KeyboardMap(first, reply->keysyms_per_keycode,
                       std::vector<std::uint32_t>(keysyms, keysyms + length));
}

std::uint32_t KeyboardMap::keysymOf(std::uint8_t keycode) const {
    if (keycode < minKeycode_ || keysymsPerKeycode_ == 0)
        return 0;
    const std::size_t row = static_cast<std::size_t>(keycode - minKeycode_) * keysymsPerKeycode_;
    if (row >= keysyms_.size())
        return 0;
    // The unshifted symbol, or the shifted one for a key that has only that.
    if (keysyms_[row] != 0 || keysymsPerKeycode_ < 2 || row + 1 >= keysyms_.size())
        return keysyms_[row];
    return keysyms_[row + 1];
}

KeyRole KeyboardMap::roleOf(std::uint8_t keycode) const {
    const std::uint32_t keysym = keysymOf(keycode);
    if (keysym == keysymF10)
        return KeyRole::F10;
    if (isAlt(keysym))
        return KeyRole::Alt;
    return KeyRole::Ordinary;
}

const std::vector<std::uint8_t>& KeyboardMap::keycodesOf(LiveKey key) const {
    switch (key) {
    case LiveKey::F6:
        return f6_;
    case LiveKey::Control:
        return control_;
    case LiveKey::Shift:
        return shift_;
    case LiveKey::Alt:
        break;
    }
    return alt_;
}

} // namespace orvex::platform::x11
