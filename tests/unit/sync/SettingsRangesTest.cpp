// Settings from the server are refused as a whole when one of them lies outside its range: the
// settings download fails as on a malformed reply and the settings in force stay.

#include "SyncFixture.h"
#include "sync/SettingsDownload.h"

using namespace orvex;
using namespace orvex::sync;
using namespace orvex::sync::testing;

namespace {

// One row: field is given value in an otherwise good code-1 reply, and refused says whether the
// whole download must fail.
struct RangeCase {
    const char* name;
    const char* field;
    QJsonValue value;
    bool refused;
};

// Lets gtest print a row by its name alone when an expectation fails.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

// The integer settings in the order of the settings row, as the monitor state holds them.
std::vector<std::int32_t> settingsOf(const app::MonitorState& s) {
    // The two clock settings are included, so the test sees that a refused reply leaves every
    // integer setting as it was, not just the bad one.
    return {s.settings.focus_interval,   s.settings.change_act_after,  s.settings.min_act_length,
            s.settings.inactivity_after, s.settings.dwnl_set_interval, s.settings.send_act_interval,
            s.settings.wait_after_error, s.settings.rest_timeout,      s.settings.prac_cas_od,
            s.settings.prac_cas_do,      s.settings.cut_after_praccas};
}

class SettingsRanges : public SyncFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsRanges, ABadValueAppliesNothingAndShowsTheFailure) {
    const RangeCase& c = GetParam();
    // Taken before the click, so that after a refusal every setting can be compared with its
    // earlier value.
    const std::vector<std::int32_t> before = settingsOf(state());
    t.http.answer(200, replyBody("1", {{c.field, c.value}}));
    ButtonGetSettingsClick(agent());

    EXPECT_EQ(state().tray.RedDot, c.refused);
    EXPECT_EQ(t.screen().Gulicka2, c.refused ? app::clRed : app::clLime);
    EXPECT_EQ(t.screen().LabelOznam, c.refused ? QStringLiteral("nok1") : QStringLiteral("ok2"));
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
    if (c.refused) {
        EXPECT_EQ(settingsOf(state()), before);
        EXPECT_EQ(store::sql_select_settings(*t.db).fieldAsInteger(5), 3600); // the row as supplied
    } else {
        // On success the download interval is the reply's value when that field is under test, and
        // otherwise the fixture's 900.
        EXPECT_EQ(state().settings.dwnl_set_interval,
                  c.field == std::string("dwnl_set_interval") ? c.value.toInt() : 900);
        // Column 8 of the saved row is rest_timeout, so the accepted value reached both the state
        // and the database.
        EXPECT_EQ(store::sql_select_settings(*t.db).fieldAsInteger(8), state().settings.rest_timeout);
    }
}

// rest_timeout is accepted from 1 to 300, so 2147483 is already refused by its range before the
// milliseconds could overflow. min_act_length may be 0, but inactivity_after and dwnl_set_interval
// must be at least 1. 86401 is refused for change_act_after and dwnl_set_interval, while
// inactivity_after accepts 86400. Text at int32 max still reads as an integer but fails the range.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsRanges,
    ::testing::Values(RangeCase{"RestTimeoutZero", "rest_timeout", 0, true},
                      RangeCase{"RestTimeoutOne", "rest_timeout", 1, false},
                      RangeCase{"RestTimeout300", "rest_timeout", 300, false},
                      RangeCase{"RestTimeout301", "rest_timeout", 301, true},
                      RangeCase{"RestTimeoutOverflowingMilliseconds", "rest_timeout", 2147483, true},
                      RangeCase{"NegativeMinLength", "min_act_length", -1, true},
                      RangeCase{"MinLengthZero", "min_act_length", 0, false},
                      RangeCase{"ChangeAfterAsTextAtInt32Max", "change_act_after", "2147483647", true},
                      RangeCase{"ChangeAfterLongerThanADay", "change_act_after", 86401, true},
                      RangeCase{"InactivityZero", "inactivity_after", 0, true},
                      RangeCase{"InactivityADay", "inactivity_after", 86400, false},
                      RangeCase{"DownloadIntervalZero", "dwnl_set_interval", 0, true},
                      RangeCase{"DownloadIntervalADayAndASecond", "dwnl_set_interval", 86401, true},
                      RangeCase{"SendIntervalNegative", "send_act_interval", -60, true},
                      RangeCase{"WaitAfterErrorMin", "wait_after_error", -2147483647 - 1, true}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
