#pragma once

#include <bitset>
#include <cstdint>

namespace orvex::platform::x11 {

// What a key means for activity detection.
enum class KeyRole { Ordinary, Alt, F10 };

// Tells the key-downs that count from system key-downs: a key pressed while an Alt key is held (the Alt
// press itself included) and F10. Fed with every raw press and release of the desktop. Raw events carry no
// auto-repeat, so it also tells whether a key that counted is still held (its repeats would count too).
class KeyDownFilter {
public:
    // True when this press is a key-down that counts.
    bool press(std::uint8_t keycode, KeyRole role);
    void release(std::uint8_t keycode);
    // Forgets what is held (a new connection); `press` of held keys re-learns it.
    void reset() {
        heldAlt_.reset();
        heldCounted_.reset();
    }
    bool altHeld() const { return heldAlt_.any(); }
    // A key that counted is held down, and no Alt key: its repeats are key-downs that count.
    bool repeating() const { return heldCounted_.any() && !altHeld(); }

private:
    std::bitset<256> heldAlt_;
    std::bitset<256> heldCounted_;
};

} // namespace orvex::platform::x11
