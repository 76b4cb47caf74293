#pragma once

#include <QString>
#include <QtGlobal>
#include <cmath>

namespace orvex::testing {

// One focus switch a test makes, timed on the agent's clock: `before` the command was given, `after` the
// desktop showed the window active. `window` is what the test knows the window by (title or app id).
struct FocusSwitch {
    QString window;
    double before = 0;
    double after = 0;
};

// Whether an activity's start or stop stamp belongs to a switch. A stamp is the whole second of the
// sampler step that saw the switch: at most one sampler period after it took effect, plus slack for a
// loaded machine.
inline bool stampedAt(qint64 stamp, const FocusSwitch& when) {
    constexpr double kLateBy = 0.5 + 1.5;
    return stamp >= static_cast<qint64>(std::floor(when.before)) &&
           stamp <= static_cast<qint64>(std::floor(when.after + kLateBy));
}

} // namespace orvex::testing
