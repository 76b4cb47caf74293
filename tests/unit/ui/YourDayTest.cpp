// The user's view of a day: where the bars stand, the time of each program, and the rows read from a real
// data file.
#include "ui/YourDay.h"

#include "store/Query.h"
#include "store/Statements.h"
#include "support/TestAgent.h"
#include "ui/DayPicture.h"
#include "ui/Translations.h"

#include <gtest/gtest.h>

using namespace orvex;
using orvex::testing::TestAgent;

namespace {

constexpr std::int64_t kDay = 1797206400; // 2026-12-14 00:00, a wall-clock second read as UTC
// All three constants are seconds: an hour, and 08:00 and 16:00 counted from midnight, which are
// the working hours most cases use.
constexpr std::int64_t kHour = 3600;
constexpr std::int32_t kEight = 8 * 3600;
constexpr std::int32_t kFour = 16 * 3600;

// Builds an unsent row whose title is the program name followed by " - a title".
store::RecordedActivity row(std::int64_t start, std::int64_t stop, const char* program = "editor") {
    return {start, stop, QString::fromLatin1(program), QStringLiteral("%1 - a title").arg(program), false};
}

// Each case holds rows for drawDay and the working hours in seconds from midnight. It also holds
// the expected bars, with from and to as fractions of the axis and row as the index of the row
// drawn.
struct BarCase {
    const char* name;
    std::vector<store::RecordedActivity> rows;
    std::int32_t workFrom;
    std::int32_t workTo;
    std::vector<ui::DayBar> bars;
};

// Google Test uses this to name a case in its failure output instead of printing its bytes.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class DayBars : public ::testing::TestWithParam<BarCase> {};

// For hours 08:00 to 16:00, a row from 09:00 to 10:00 maps to (9−8)/8 = 0.125 up to 0.25. A row
// from 07:00 to 09:00 is cut to 0 to 0.125. A stop before the start, as in the clock-set-back
// case, draws a zero-width mark at the start, 14:00 giving 0.75. When the hours give no span
// (16:00 to 08:00) the axis is the whole day, so 06:00 to 18:00 maps to 0.25 to 0.75.
TEST_P(DayBars, StandWhereTheRowsWereRecorded) {
    const BarCase& c = GetParam();
    const ui::DayPicture picture = ui::drawDay(kDay, c.rows, c.workFrom, c.workTo, std::nullopt);
    // The ASSERT stops before the loop indexes bars beyond what drawDay returned.
    ASSERT_EQ(picture.bars.size(), c.bars.size());
    for (std::size_t i = 0; i < c.bars.size(); ++i) {
        SCOPED_TRACE(i);
        // The positions are floating-point fractions, so they are compared within 1e-9 rather than
        // exactly.
        EXPECT_NEAR(picture.bars[i].from, c.bars[i].from, 1e-9);
        EXPECT_NEAR(picture.bars[i].to, c.bars[i].to, 1e-9);
        EXPECT_EQ(picture.bars[i].row, c.bars[i].row);
    }
}

// Working hours 08:00 to 16:00: eight hours, so an hour is 1/8 of the axis.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayBars,
    ::testing::Values(
        BarCase{
            "InsideTheHours", {row(kDay + 9 * kHour, kDay + 10 * kHour)}, kEight, kFour, {{0.125, 0.25, 0}}},
        BarCase{"AcrossTheStartOfTheHours",
                {row(kDay + 7 * kHour, kDay + 9 * kHour)},
                kEight,
                kFour,
                {{0.0, 0.125, 0}}},
        BarCase{
            "WhollyOutsideTheHoursHasNoBar", {row(kDay + 17 * kHour, kDay + 18 * kHour)}, kEight, kFour, {}},
        BarCase{"AcrossMidnightIntoTheDay",
                {row(kDay - kHour, kDay + kHour)},
                0,
                24 * 3600,
                {{0.0, 1.0 / 24, 0}}},
        BarCase{
            "ZeroLengthIsAMark", {row(kDay + 12 * kHour, kDay + 12 * kHour)}, kEight, kFour, {{0.5, 0.5, 0}}},
        // The clock was set back: the second row starts before the first ends, and the third stops
        // before it starts.
        BarCase{"FromAClockSetBack",
                {row(kDay + 10 * kHour, kDay + 12 * kHour), row(kDay + 11 * kHour, kDay + 13 * kHour, "mail"),
                 row(kDay + 14 * kHour, kDay + 13 * kHour, "web")},
                kEight,
                kFour,
                {{0.25, 0.5, 0}, {0.375, 0.625, 1}, {0.75, 0.75, 2}}},
        BarCase{"TheWholeDayWhenTheHoursGiveNoSpan",
                {row(kDay + 6 * kHour, kDay + 18 * kHour)},
                kFour,
                kEight,
                {{0.25, 0.75, 0}}}));

TEST(DayPicture, TotalsPerProgramLongestFirstWithTheirShare) {
    const ui::DayPicture picture = ui::drawDay(
        kDay,
        {row(kDay - kHour, kDay + kHour, "mail"), row(kDay + 9 * kHour, kDay + 12 * kHour),
         row(kDay + 12 * kHour, kDay + 12 * kHour, "web"), row(kDay + 14 * kHour, kDay + 13 * kHour, "web"),
         row(kDay + 23 * kHour, kDay + 25 * kHour, "mail")},
        kEight, kFour, kDay + 12 * kHour);
    // Only the time within the day counts: mail has one hour after midnight and one before the next.
    ASSERT_EQ(picture.totals.size(), 3u);
    // The editor row runs 09:00 to 12:00, which is 3 of the 5 recorded hours, a share of 0.6.
    // Mail's two rows are each clipped to one hour inside the day, giving 2/5 = 0.4. Web's
    // zero-length and backwards rows add nothing.
    EXPECT_EQ(picture.totals[0], (ui::ProgramTotal{QStringLiteral("editor"), 3 * kHour, 0.6}));
    EXPECT_EQ(picture.totals[1], (ui::ProgramTotal{QStringLiteral("mail"), 2 * kHour, 0.4}));
    EXPECT_EQ(picture.totals[2], (ui::ProgramTotal{QStringLiteral("web"), 0, 0.0}));
    EXPECT_EQ(picture.recordedSeconds, 5 * kHour);
    // Hour labels run from the start to the end of the working hours, both included.
    EXPECT_EQ(picture.hours, (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 16}));
    ASSERT_TRUE(picture.now.has_value());
    // Now at 12:00 stands at (12−8)/8 = 0.5. A now at 20:00, outside the hours, gets no mark, and
    // the whole day has 25 labels, from 0 to 24.
    EXPECT_DOUBLE_EQ(*picture.now, 0.5);
    EXPECT_FALSE(ui::drawDay(kDay, {}, kEight, kFour, kDay + 20 * kHour).now.has_value());
    EXPECT_EQ(ui::drawDay(kDay, {}, 0, 24 * 3600, std::nullopt).hours.size(), 25u);
}

TEST(DayPicture, TimesAndLengthsAsText) {
    // The hours part has no upper limit, so 30 hours prints as 30:00:00.
    EXPECT_EQ(ui::lengthText(0), QStringLiteral("0:00:00"));
    EXPECT_EQ(ui::lengthText(3 * kHour + 5 * 60 + 9), QStringLiteral("3:05:09"));
    EXPECT_EQ(ui::lengthText(30 * kHour), QStringLiteral("30:00:00"));
    EXPECT_EQ(ui::clockText(kDay + 8 * kHour + 7), QStringLiteral("08:00:07"));
    // One second before kDay wraps round to the last second of the previous day.
    EXPECT_EQ(ui::clockText(kDay - 1), QStringLiteral("23:59:59"));
}

TEST(DayPicture, EachProgramKeepsOneColourThatStandsOutFromTheBackground) {
    const QStringList programs{QStringLiteral("editor"),
                               QStringLiteral("mail"),
                               QStringLiteral("web"),
                               QStringLiteral("chromium"),
                               QStringLiteral("soffice.bin"),
                               QStringLiteral("Žltý kôň"),
                               QString(),
                               QString(500, QLatin1Char('x'))};
    for (const QString& program : programs) {
        SCOPED_TRACE(program.left(20).toStdString());
        // The colour is compared with the one given for a copy, so it depends only on the text.
        EXPECT_EQ(ui::programColour(program), ui::programColour(QString(program)));
        // Every program, including the empty name and a 500-character one, has a contrast of at
        // least 3 against the day background.
        EXPECT_GE(ui::contrastRatio(ui::programColour(program), ui::kDayBackground), 3.0);
    }
    EXPECT_NE(ui::programColour(QStringLiteral("editor")), ui::programColour(QStringLiteral("mail")));
}

class YourDayFromTheDataFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock stands at noon of the day that kDay begins, and the working hours are 08:00 to
        // 16:00.
        t.clock.set(2026, 12, 14, 12, 0, 0);
        t.state().settings.prac_cas_od = kEight;
        t.state().settings.prac_cas_do = kFour;
    }
    // The text start and stop columns are left empty, so the view has only unix_start and
    // unix_stop to go by. rest_c holds credentials joined by bars.
    void insert(std::int64_t start, std::int64_t stop, const QString& program) {
        store::execute(
            *t.db,
            "INSERT INTO activities (typ, start, stop, unix_start, unix_stop, nazov, app_name, rest_c) "
            "VALUES (1, '', '', ?1, ?2, ?3, ?4, 'DEMO|demo|')",
            {QString::number(start), QString::number(stop), program + QStringLiteral(" - title"), program});
    }
    // Lists the program of each row that the picture holds, in the order the picture keeps them.
    std::vector<QString> programsShown(const ui::YourDayView& view) {
        std::vector<QString> programs;
        for (const store::RecordedActivity& r : view.picture().rows)
            programs.push_back(r.program);
        return programs;
    }

    TestAgent t;
};

TEST_F(YourDayFromTheDataFile, ShowsTheDaysRowsAndEveryDayKept) {
    insert(kDay - 2 * 86400 + 9 * kHour, kDay - 2 * 86400 + 10 * kHour, QStringLiteral("older"));
    insert(kDay - kHour, kDay + kHour, QStringLiteral("night"));
    insert(kDay + 9 * kHour, kDay + 10 * kHour, QStringLiteral("editor"));
    insert(kDay + 86400 + kHour, kDay + 86400 + 2 * kHour, QStringLiteral("tomorrow"));
    ui::YourDayView view(*t.agent);
    view.showToday();
    EXPECT_EQ(view.problem(), QString());
    EXPECT_EQ(view.picture().dayStart, kDay);
    // The night row started the evening before but runs into the day, so it is shown along with
    // editor. The rows from two days earlier and from the next day are not.
    EXPECT_EQ(programsShown(view), (std::vector<QString>{QStringLiteral("night"), QStringLiteral("editor")}));
    // Days are listed newest first. The day before is included only because the night row started
    // in it.
    EXPECT_EQ(view.days(), (std::vector<std::int64_t>{kDay + 86400, kDay, kDay - 86400, kDay - 2 * 86400}));
    view.showDay(kDay - 86400);
    EXPECT_EQ(programsShown(view), (std::vector<QString>{QStringLiteral("night")}));
    // The clock is not within the shown day, so that day has no now mark.
    EXPECT_FALSE(view.picture().now.has_value());
}

TEST_F(YourDayFromTheDataFile, ReadsAgainOnlyWhenARowIsRecordedOrUploaded) {
    insert(kDay + 9 * kHour, kDay + 10 * kHour, QStringLiteral("editor"));
    ui::YourDayView view(*t.agent);
    view.showToday();
    // refresh returns false when no row has been added or uploaded since the last read.
    EXPECT_FALSE(view.refresh());
    ASSERT_EQ(view.picture().rows.size(), 1u);
    EXPECT_FALSE(view.picture().rows[0].sent);

    insert(kDay + 10 * kHour, kDay + 11 * kHour, QStringLiteral("mail"));
    EXPECT_TRUE(view.refresh());
    EXPECT_EQ(view.picture().rows.size(), 2u);

    // The upload marks the oldest row sent.
    store::sql_mark_sent(*t.db, QStringLiteral("14.12.2026 11:00:05"), QStringLiteral("1"));
    // The change of the sent mark counts as a change, and the following refresh with nothing new
    // returns false.
    EXPECT_TRUE(view.refresh());
    EXPECT_TRUE(view.picture().rows[0].sent);
    EXPECT_FALSE(view.picture().rows[1].sent);
    EXPECT_FALSE(view.refresh());

    // The clock moves on a minute: the "now" mark with it, from the rows already read.
    t.clock.set(2026, 12, 14, 12, 1, 0);
    EXPECT_TRUE(view.refresh());
    // 12:01 is 4 hours and 1 minute after 08:00, out of an axis of 8 hours.
    EXPECT_NEAR(*view.picture().now, (4.0 + 1.0 / 60) / 8, 1e-9);
}

TEST_F(YourDayFromTheDataFile, ADamagedTableLeavesThePictureAndSaysWhy) {
    insert(kDay + 9 * kHour, kDay + 10 * kHour, QStringLiteral("editor"));
    ui::YourDayView view(*t.agent);
    view.showToday();
    // Renaming the table makes the next read fail.
    store::execute(*t.db, "ALTER TABLE activities RENAME TO activities_gone");
    view.showDay(kDay);
    EXPECT_FALSE(view.problem().isEmpty());
    // The failed read keeps the last picture and reports the cause through problem().
    EXPECT_EQ(view.picture().rows.size(), 1u);
    store::execute(*t.db, "ALTER TABLE activities_gone RENAME TO activities");
    EXPECT_TRUE(view.refresh());
    // Once the table is back, a refresh reads it again and clears the problem.
    EXPECT_EQ(view.problem(), QString());
}

} // namespace
