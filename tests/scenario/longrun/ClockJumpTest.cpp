// The wall clock jumps while the agent monitors (set by hand, a time-zone change, a synchronisation after
// a long offline spell): forward and back by an hour and by a day, on the fake clock. Monitoring goes on
// after the jump, no row spans it, none ends before it starts, and on each side of it the rows follow one
// another without overlapping.
#include "tracking/FocusSampler.h"
#include "tracking/MasterTick.h"
#include "unit/tracking/MonitoringAgent.h"

#include <gtest/gtest.h>

namespace orvex::testing {
namespace {

struct Jump {
    const char* name;
    std::int64_t byMs;
};

void PrintTo(const Jump& jump, std::ostream* os) {
    *os << jump.name;
}

class ClockJump : public ::testing::TestWithParam<Jump> {};

TEST_P(ClockJump, NoRowSpansItAndMonitoringGoesOn) {
    MonitoringAgent t(QStringLiteral("09:55:00.000"));
    const Program programs[] = {kEditor, kMail, kShell};
    auto second = [&](int n) {
        if (n % 20 == 0)
            t.desktop.facts = programs[(n / 20) % 3].facts();
        t.desktop.pressKey();
        for (int step = 0; step < 2; ++step) {
            t.clock.advanceMs(250);
            if (t.FocusCheckTimer.enabled())
                tracking::FocusCheckTimerTimer(*t.agent);
            t.clock.advanceMs(250);
        }
        tracking::SekundovyTimerTimer(*t.agent);
    };
    int n = 0;
    for (; n < 300; ++n)
        second(n);
    const qint64 jumpFrom = t.clock.ms / 1000;
    t.clock.advanceMs(GetParam().byMs);
    const qint64 jumpTo = t.clock.ms / 1000;
    // The first tick after the jump writes what was pending, up to the last tick before it.
    second(n++);
    const std::size_t before = t.rows().size();
    for (; n < 600; ++n)
        second(n);

    const std::vector<StoredRow> rows = t.rows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const qint64 start = rows[k].unix_start.toLongLong();
        const qint64 stop = rows[k].unix_stop.toLongLong();
        SCOPED_TRACE("row " + std::to_string(k) + ": " + std::to_string(start) + ".." + std::to_string(stop));
        EXPECT_LE(start, stop);
        if (k < before) {
            EXPECT_LE(stop, jumpFrom) << "ends after the clock jumped away";
        } else {
            EXPECT_GE(start, jumpTo) << "starts before the time the clock jumped to";
        }
        if (k > 0 && k != before) {
            EXPECT_GE(start, rows[k - 1].unix_stop.toLongLong()) << "overlaps the row before";
        }
    }
    const std::size_t after = rows.size() - before;
    EXPECT_GE(before, 5u);
    EXPECT_GE(after, 5u) << "monitoring did not go on after the jump";
}

INSTANTIATE_TEST_SUITE_P(Jumps, ClockJump,
                         ::testing::Values(Jump{"hour_forward", 3600000}, Jump{"hour_back", -3600000},
                                           Jump{"day_forward", 86400000}, Jump{"day_back", -86400000}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace orvex::testing
