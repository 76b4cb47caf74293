#pragma once

#include <QString>
#include <array>
#include <cstddef>

namespace orvex::app {

// The translated texts the handlers show, filled by the LANG step from the dictionary row of the chosen
// language.
enum class Text : std::size_t {
    preklad_g1_green,
    preklad_g1_orange,
    preklad_g1_silver,
    preklad_g1_blue,
    preklad_g2_blue,
    preklad_g2_ok1,
    preklad_g2_ok2,
    preklad_g2_ok3,
    preklad_g2_ok4,
    preklad_g2_nok1,
    preklad_g2_nok2,
    preklad_g2_nok3,
    preklad_g2_nok4,
    preklad_g2_nok5,
    preklad_g2_nok6,
    preklad_g2_nok7,
    preklad_g2_nok8,
    preklad_g2_nok9,
    preklad_g2_nok10,
    preklad_g2_nok11,
    preklad_g2_nok12,
    preklad_memoL1_green,
    preklad_memoL1_orange,
    preklad_memoL1_silver,
    preklad_memoL2_ok,
    preklad_memoL2_problem,
    preklad_lastact_error,
    preklad_please_update,
    // Dot 1 while the desktop adapter cannot record; added to the dictionary later (see ui::Button4Click).
    preklad_g1_red,
    preklad_memoL1_red,
    // The user's view of the day; added to the dictionary later still.
    your_day,
    day_start,
    day_stop,
    day_length,
    day_program,
    day_title,
    day_server,
    day_sent,
    day_waiting,
    day_share,
    day_total,
    day_nothing,
    Count
};

class Texts {
public:
    QString& operator[](Text id) { return texts_[static_cast<std::size_t>(id)]; }
    const QString& operator[](Text id) const { return texts_[static_cast<std::size_t>(id)]; }

private:
    std::array<QString, static_cast<std::size_t>(Text::Count)> texts_;
};

} // namespace orvex::app
