#pragma once

#include <QString>

namespace orvex::testing {

// The clock as the agent under test reads it. The agent works on the local wall clock (Unix seconds are
// that clock read as UTC, working hours and due times are seconds of the day), so the test gives it a
// time zone in which the local time is near noon: no run meets midnight, whenever it starts.
class AgentClock {
public:
    AgentClock();

    // The TZ value for the agent's environment.
    QString timeZone() const;
    // Now in the agent's Unix seconds, with the fraction.
    double now() const;

private:
    int offsetHours_ = 0;
};

} // namespace orvex::testing
