#pragma once

#include "app/Colors.h"

#include <QString>
#include <cstdint>
#include <tuple>

namespace orvex::app {

inline constexpr std::int32_t kPausedUntilResumed = 2147483647;

// The two dots and the two status lines: what the pause display replaces and resume puts back.
struct PauseSnapshot {
    TColor Gulicka = 0;
    TColor Gulicka2 = 0;
    QString LabelStatus;
    QString LabelOznam;

    auto fields() const { return std::tie(Gulicka, Gulicka2, LabelStatus, LabelOznam); }
};

// The pause: until when (second of the day, or kPausedUntilResumed), whether it just began, and what the
// status panel showed before it.
struct Pause {
    std::int32_t paused_until = 0;
    bool just_paused = false;
    PauseSnapshot PausedBuffer;
};

} // namespace orvex::app
