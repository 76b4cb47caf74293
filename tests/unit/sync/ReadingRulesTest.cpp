/*
 * Pins the reading rules of Reply::parse, readText and readInteger, and of parseClockText. A reply
 * must be exactly one JSON object, and readText and readInteger look only at its top-level fields.
 * Each row states whether a text read and an integer read of field f succeed, and with what value.
 * parseClockText turns H:MM or HH:MM text into seconds since midnight and returns nullopt for
 * anything else.
 */
#include "sync/ClockText.h"
#include "sync/Reply.h"

#include <gtest/gtest.h>
#include <optional>

using namespace orvex::sync;

namespace {

// `text` / `integer`: the expected result of a text / integer read of field "f"; nullopt: the read fails.
struct ReadCase {
    const char* name;
    QByteArray body;
    std::optional<QString> text;
    std::optional<std::int32_t> integer;
};

class ReadingRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRules, TextAndIntegerReads) {
    const ReadCase& c = GetParam();
    // Parsing is outside EXPECT_THROW, so it must not throw even for an empty or non-JSON body;
    // those cases fail only at the read.
    const Reply reply = Reply::parse(c.body);
    if (c.text)
        EXPECT_EQ(readText(reply, "f"), *c.text);
    else
        EXPECT_THROW(readText(reply, "f"), ReplyError);
    if (c.integer)
        EXPECT_EQ(readInteger(reply, "f"), *c.integer);
    else
        EXPECT_THROW(readInteger(reply, "f"), ReplyError);
}

// A short name for the failing cells, so that each row reads as name, body, text, integer.
const auto none = std::nullopt;

// A number keeps its literal text for readText, so 1.50 and 1e2 are not normalised. readInteger
// takes only an integral literal or a decimal string within int32, so 2147483648 fails in both
// forms and " 42" fails on its blank. true and false read as 1 and 0, and null reads as empty text
// but fails as an integer. The last duplicate key wins, and any text after the object makes the
// body fail.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingRules,
    ::testing::Values(
        ReadCase{"String", R"({"f":"abc"})", QStringLiteral("abc"), none},
        ReadCase{"DecimalString", R"({"f":"42"})", QStringLiteral("42"), 42},
        ReadCase{"NegativeString", R"({"f":"-7"})", QStringLiteral("-7"), -7},
        ReadCase{"StringWithBlank", R"({"f":" 42"})", QStringLiteral(" 42"), none},
        ReadCase{"UnicodeString", R"({"f":"k\u00f4\u0148"})", QStringLiteral("kôň"), none},
        ReadCase{"Integer", R"({"f":1})", QStringLiteral("1"), 1},
        ReadCase{"NegativeZero", R"({"f":-0})", QStringLiteral("-0"), 0},
        ReadCase{"FloatKeepsItsLiteral", R"({"f":1.50})", QStringLiteral("1.50"), none},
        ReadCase{"Exponent", R"({"f":1e2})", QStringLiteral("1e2"), none},
        ReadCase{"LargestInt32", R"({"f":2147483647})", QStringLiteral("2147483647"), 2147483647},
        ReadCase{"SmallestInt32", R"({"f":-2147483648})", QStringLiteral("-2147483648"), -2147483647 - 1},
        ReadCase{"TwoToThe31", R"({"f":2147483648})", QStringLiteral("2147483648"), none},
        ReadCase{"TwoToThe31AsText", R"({"f":"2147483648"})", QStringLiteral("2147483648"), none},
        ReadCase{"BeyondInt64", R"({"f":123456789012345678901234567890})",
                 QStringLiteral("123456789012345678901234567890"), none},
        ReadCase{"True", R"({"f":true})", QStringLiteral("true"), 1},
        ReadCase{"False", R"({"f":false})", QStringLiteral("false"), 0},
        ReadCase{"Null", R"({"f":null})", QString(), none}, ReadCase{"Array", R"({"f":[1]})", none, none},
        ReadCase{"Object", R"({"f":{"g":1}})", none, none}, ReadCase{"Missing", R"({"g":1})", none, none},
        ReadCase{"NestedFieldIsNotTopLevel", R"({"g":{"f":1}})", none, none},
        ReadCase{"LastDuplicateWins", R"({"f":1,"f":"2"})", QStringLiteral("2"), 2},
        ReadCase{"EmptyBody", "", none, none}, ReadCase{"NotJson", "<html>f=1</html>", none, none},
        ReadCase{"TopLevelArray", R"([{"f":1}])", none, none}, ReadCase{"TopLevelNumber", "1", none, none},
        ReadCase{"CutMidBody", R"({"f":1,"g":)", none, none},
        ReadCase{"TrailingGarbage", R"({"f":1} x)", none, none}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// second is the expected result in seconds since midnight, or nullopt when the text must be
// refused.
struct ClockCase {
    const char* text;
    std::optional<std::int32_t> second;
};

class ClockTexts : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTexts, AreHoursAndMinutesWhateverTheLocale) {
    EXPECT_EQ(parseClockText(QString::fromUtf8(GetParam().text)), GetParam().second);
}

// Hours take one or two digits from 0 to 23 and minutes exactly two from 00 to 59, so 23:59 gives
// 23 * 3600 + 59 * 60 = 86340. A dot, a seconds part, a leading blank, a sign and digits other
// than ASCII are all refused.
INSTANTIATE_TEST_SUITE_P(Table, ClockTexts,
                         ::testing::Values(ClockCase{"8:30", 8 * 3600 + 30 * 60}, ClockCase{"08:30", 30600},
                                           ClockCase{"0:00", 0}, ClockCase{"23:59", 86340},
                                           ClockCase{"24:00", std::nullopt}, ClockCase{"12:60", std::nullopt},
                                           ClockCase{"8:5", std::nullopt}, ClockCase{"8.30", std::nullopt},
                                           ClockCase{"008:30", std::nullopt},
                                           ClockCase{"8:30:00", std::nullopt},
                                           ClockCase{" 8:30", std::nullopt}, ClockCase{"", std::nullopt},
                                           ClockCase{"-1:30", std::nullopt},
                                           ClockCase{"٨:٣٠", std::nullopt}));

} // namespace
