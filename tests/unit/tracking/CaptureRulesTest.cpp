#include "tracking/CaptureRules.h"

#include <gtest/gtest.h>

using orvex::platform::ForegroundFacts;
using namespace orvex::tracking;

namespace {

struct CaptureCase {
    const char* label;
    ForegroundFacts facts;
    QString name;
    QString caption;
};

void PrintTo(const CaptureCase& c, std::ostream* os) {
    *os << c.label;
}

QString repeated(const QString& text, int times) {
    return text.repeated(times);
}

const QString kEmoji = QStringLiteral("\U0001F600"); // one surrogate pair

class CapturedProgramTable : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CapturedProgramTable, NameAndCaption) {
    const CaptureCase& c = GetParam();
    const orvex::app::TCapturedProgram program = CapturedProgramOf(c.facts);
    EXPECT_EQ(program.Name, c.name);
    EXPECT_EQ(program.Caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CapturedProgramTable,
    ::testing::Values(
        CaptureCase{"no_window", {false, QStringLiteral("/usr/bin/xterm"), QStringLiteral("x")}, {}, {}},
        CaptureCase{"plain_linux_program",
                    {true, QStringLiteral("/usr/bin/firefox"), QStringLiteral("Mozilla Firefox")},
                    QStringLiteral("firefox"),
                    QStringLiteral("firefox - Mozilla Firefox")},
        CaptureCase{"dots_stay",
                    {true, QStringLiteral("/usr/bin/python3.11"), QStringLiteral("shell")},
                    QStringLiteral("python3.11"),
                    QStringLiteral("python3.11 - shell")},
        CaptureCase{
            "exe_removed_any_case",
            {true, QStringLiteral("/home/u/.wine/drive_c/Tools/Edit.EXE"), QStringLiteral("report.txt  ")},
            QStringLiteral("Edit"),
            QStringLiteral("Edit - report.txt")},
        CaptureCase{"only_last_exe_removed",
                    {true, QStringLiteral("/opt/a.b.c.exe"), QStringLiteral("Notes")},
                    QStringLiteral("a.b.c"),
                    QStringLiteral("a.b.c - Notes")},
        CaptureCase{"exe_inside_name_stays",
                    {true, QStringLiteral("/opt/run.exe.sh"), QStringLiteral("Main")},
                    QStringLiteral("run.exe.sh"),
                    QStringLiteral("run.exe.sh - Main")},
        CaptureCase{"dot_in_directory_only",
                    {true, QStringLiteral("/opt/suite.d/runner"), QStringLiteral("Main")},
                    QStringLiteral("runner"),
                    QStringLiteral("runner - Main")},
        CaptureCase{"backslash_is_an_ordinary_character",
                    {true, QStringLiteral("/tmp/C:\\x\\y.exe"), QStringLiteral("Main")},
                    QStringLiteral("C:\\x\\y"),
                    QStringLiteral("C:\\x\\y - Main")},
        CaptureCase{"replaced_executable",
                    {true, QStringLiteral("/usr/lib/firefox/firefox (deleted)"), QStringLiteral("Tab")},
                    QStringLiteral("firefox"),
                    QStringLiteral("firefox - Tab")},
        CaptureCase{"path_unreadable",
                    {true, QString(), QStringLiteral("Main")},
                    QString(),
                    QStringLiteral(" - Main")},
        CaptureCase{"app_id_where_no_executable_is_known",
                    {true, QString(), QStringLiteral("~/src"), QStringLiteral("org.codeberg.dnkl.foot")},
                    QStringLiteral("org.codeberg.dnkl.foot"),
                    QStringLiteral("org.codeberg.dnkl.foot - ~/src")},
        CaptureCase{
            "executable_wins_over_app_id",
            {true, QStringLiteral("/usr/bin/foot"), QStringLiteral("t"), QStringLiteral("footclient")},
            QStringLiteral("foot"),
            QStringLiteral("foot - t")},
        CaptureCase{
            "app_id_kept_as_sent_but_trimmed_and_cut",
            {true, QString(), QStringLiteral("t"), QStringLiteral("a/b.EXE") + repeated(kEmoji, 200) + " \n"},
            QStringLiteral("a/b.EXE") + repeated(kEmoji, 124),
            QStringLiteral("a/b.EXE") + repeated(kEmoji, 124)},
        CaptureCase{"empty_title",
                    {true, QStringLiteral("/usr/bin/xterm"), QString()},
                    QStringLiteral("xterm"),
                    QStringLiteral("xterm - ")},
        CaptureCase{"blank_title",
                    {true, QStringLiteral("/usr/bin/xterm"), QStringLiteral(" \t\r\n ")},
                    QStringLiteral("xterm"),
                    QStringLiteral("xterm - ")},
        CaptureCase{"trailing_controls_go_leading_and_inner_blanks_stay",
                    {true, QStringLiteral("/usr/bin/gedit"), QStringLiteral("  a  b\t\n\x1f ")},
                    QStringLiteral("gedit"),
                    QStringLiteral("gedit -   a  b")},
        CaptureCase{"title_ends_at_nul",
                    {true, QStringLiteral("/usr/bin/gedit"), QStringLiteral("doc ") + QChar(u'\0') + "rest"},
                    QStringLiteral("gedit"),
                    QStringLiteral("gedit - doc")},
        CaptureCase{
            "quotes_and_rtl_kept",
            {true, QStringLiteral("/usr/bin/gedit"), QStringLiteral("\"a\" 'b' \u05E9\u05DC\u05D5\u05DD")},
            QStringLiteral("gedit"),
            QStringLiteral("gedit - \"a\" 'b' \u05E9\u05DC\u05D5\u05DD")},
        CaptureCase{"long_title_cut_to_255",
                    {true, QStringLiteral("/usr/bin/xterm"), repeated(QStringLiteral("x"), 300)},
                    QStringLiteral("xterm"),
                    QStringLiteral("xterm - ") + repeated(QStringLiteral("x"), 255 - 8)},
        CaptureCase{"cut_before_a_pair_that_would_be_split",
                    // "xterm - " and 246 x fill 254 units: the first pair would take units 255 and 256
                    {true, QStringLiteral("/usr/bin/xterm"),
                     repeated(QStringLiteral("x"), 246) + repeated(kEmoji, 5)},
                    QStringLiteral("xterm"),
                    QStringLiteral("xterm - ") + repeated(QStringLiteral("x"), 246)},
        CaptureCase{"pair_that_fits_is_kept",
                    {true, QStringLiteral("/usr/bin/xterm"),
                     repeated(QStringLiteral("x"), 245) + repeated(kEmoji, 5)},
                    QStringLiteral("xterm"),
                    QStringLiteral("xterm - ") + repeated(QStringLiteral("x"), 245) + kEmoji},
        CaptureCase{"cut_inside_a_long_name",
                    {true, QStringLiteral("/opt/") + repeated(QStringLiteral("n"), 300), QStringLiteral("t")},
                    repeated(QStringLiteral("n"), 300),
                    repeated(QStringLiteral("n"), 255)}),
    [](const ::testing::TestParamInfo<CaptureCase>& row) { return std::string(row.param.label); });

TEST(CaptureRules, CaptionIsAlwaysValidUtf16AtEveryCut) {
    for (int prefix = 240; prefix < 260; ++prefix) {
        const QString caption =
            ProgramCaption(QStringLiteral("p"), repeated(QStringLiteral("y"), prefix) + repeated(kEmoji, 10));
        ASSERT_LE(caption.size(), kMaxCaptionLength);
        ASSERT_GE(caption.size(), kMaxCaptionLength - 1);
        EXPECT_FALSE(caption.back().isHighSurrogate()) << prefix;
        EXPECT_EQ(QString::fromUtf8(caption.toUtf8()), caption) << prefix;
    }
}

} // namespace
