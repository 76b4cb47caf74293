#include "platform/linux/ProcessExecutable.h"
#include "platform/x11/KeyDownFilter.h"
#include "platform/x11/KeyboardMap.h"
#include "platform/x11/ProcessImage.h"
#include "platform/x11/WindowText.h"
#include "support/x11/XvfbSession.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvex::platform::x11 {
namespace {

// Names each case of a table after its `name`.
constexpr auto nameOfCase = [](const auto& param) { return std::string(param.param.name); };

struct TextCase {
    const char* name;
    TextEncoding encoding;
    QByteArray bytes;
    QString expected;
};

class WindowTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(WindowTextTest, DecodesTheTitleBytes) {
    EXPECT_EQ(decodeWindowText(GetParam().encoding, GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, WindowTextTest,
    ::testing::Values(
        TextCase{"Utf8", TextEncoding::Utf8, "caf\xc3\xa9 \xf0\x9f\x98\x80", QString::fromUtf8("café 😀")},
        TextCase{"Latin1", TextEncoding::Latin1, "caf\xe9", QString::fromUtf8("café")},
        TextCase{"EndsAtNul", TextEncoding::Latin1, QByteArray("one\0two", 7), "one"},
        TextCase{"TrailingBlanksStay", TextEncoding::Utf8, "report.txt \t\n", "report.txt \t\n"},
        TextCase{"CompoundPlain", TextEncoding::CompoundText, "caf\xe9", QString::fromUtf8("café")},
        TextCase{"CompoundUtf8Segment", TextEncoding::CompoundText, "a \x1b%Gna\xc3\xafve\x1b%@ b",
                 QString::fromUtf8("a naïve b")},
        TextCase{"CompoundUtf8ToTheEnd", TextEncoding::CompoundText, "\x1b%G\xe2\x98\x95",
                 QString::fromUtf8("☕")},
        TextCase{"CompoundLatin1Designated", TextEncoding::CompoundText, "\x1b-A\xe9t\xe9",
                 QString::fromUtf8("été")},
        TextCase{"CompoundOtherRightSet", TextEncoding::CompoundText, "x\x1b-B\xb5y\x1b-A\xb5",
                 QString::fromUtf8("x\uFFFDyµ")},
        TextCase{"CompoundMultiByteLeftSet", TextEncoding::CompoundText, "a\x1b$(B!!\x1b(Bz",
                 QString::fromUtf8("a\uFFFD\uFFFDz")},
        TextCase{"CompoundCutEscape", TextEncoding::CompoundText, "ok\x1b%", "ok"}),
    nameOfCase);

struct HostCase {
    const char* clientMachine;
    const char* hostName;
    bool same;
};

class SameHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(SameHostTest, ComparesTheClientMachineWithTheHostName) {
    EXPECT_EQ(namesSameHost(GetParam().clientMachine, GetParam().hostName), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Hosts, SameHostTest,
                         ::testing::Values(HostCase{"desk7", "desk7", true}, HostCase{"DESK7", "desk7", true},
                                           HostCase{"desk7.office.example", "desk7", true},
                                           HostCase{"desk7", "desk7.office.example", true},
                                           HostCase{"desk7.a.example", "desk7.b.example", false},
                                           HostCase{"server2", "desk7", false},
                                           HostCase{"localhost", "desk7", true},
                                           HostCase{"", "desk7", true}));

using linux_session::executableOfProcess;

TEST(ProcessImageTest, NamesTheExecutableOfALiveProcessOnly) {
    EXPECT_EQ(executableOfProcess(::getpid()),
              QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    EXPECT_EQ(executableOfProcess(0), QString());
    const pid_t finished = ::fork();
    if (finished == 0)
        ::_exit(0);
    ::waitpid(finished, nullptr, 0);
    EXPECT_EQ(executableOfProcess(finished), QString());
}

TEST(ProcessImageTest, AProgramReplacedOnDiskKeepsItsPath) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("sleeper"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(program.toLocal8Bit().constData(), "sleeper", "5", nullptr);
        ::_exit(127);
    }
    ASSERT_TRUE(::orvex::testing::x11::waitUntil([&] { return executableOfProcess(child) == program; }));
    QFile::remove(program);
    EXPECT_EQ(executableOfProcess(child), program);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Keycodes of a small keyboard: 10 a, 11 Alt_L, 12 F10, 13 Control_R, 14 F6, 15 (nothing, then Meta_R),
// 16 Shift_L.
KeyboardMap smallKeyboard() {
    return KeyboardMap(10, 2,
                       {0x61, 0x41, 0xffe9, 0xffe7, 0xffc7, 0, 0xffe4, 0, 0xffc3, 0, 0, 0xffe8, 0xffe1, 0});
}

TEST(KeyboardMapTest, FindsTheRolesAndTheLiveKeys) {
    const KeyboardMap map = smallKeyboard();
    EXPECT_EQ(map.roleOf(10), KeyRole::Ordinary);
    EXPECT_EQ(map.roleOf(11), KeyRole::Alt);
    EXPECT_EQ(map.roleOf(12), KeyRole::F10);
    EXPECT_EQ(map.roleOf(15), KeyRole::Alt);
    EXPECT_EQ(map.roleOf(9), KeyRole::Ordinary);
    EXPECT_EQ(map.roleOf(200), KeyRole::Ordinary);
    EXPECT_EQ(map.keycodesOf(LiveKey::Alt), (std::vector<std::uint8_t>{11, 15}));
    EXPECT_EQ(map.keycodesOf(LiveKey::Control), (std::vector<std::uint8_t>{13}));
    EXPECT_EQ(map.keycodesOf(LiveKey::F6), (std::vector<std::uint8_t>{14}));
    EXPECT_EQ(map.keycodesOf(LiveKey::Shift), (std::vector<std::uint8_t>{16}));
}

struct KeyStep {
    bool press;
    std::uint8_t keycode;
};

struct FilterCase {
    const char* name;
    std::vector<KeyStep> steps;
    int counted;
    bool repeating; // a counted key still held at the end
};

class KeyDownFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(KeyDownFilterTest, CountsOnlyKeyDownsThatAreNotSystemOnes) {
    const KeyboardMap map = smallKeyboard();
    KeyDownFilter filter;
    int counted = 0;
    for (const KeyStep& step : GetParam().steps) {
        if (step.press)
            counted += filter.press(step.keycode, map.roleOf(step.keycode)) ? 1 : 0;
        else
            filter.release(step.keycode);
    }
    EXPECT_EQ(counted, GetParam().counted);
    EXPECT_EQ(filter.repeating(), GetParam().repeating);
}

constexpr KeyStep down(std::uint8_t k) {
    return {true, k};
}
constexpr KeyStep up(std::uint8_t k) {
    return {false, k};
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDownFilterTest,
    ::testing::Values(
        FilterCase{"Letter", {down(10), up(10)}, 1, false}, FilterCase{"HeldLetter", {down(10)}, 1, true},
        FilterCase{"HeldLetterRepeats", {down(10), down(10), down(10), up(10)}, 3, false},
        FilterCase{"AltAlone", {down(11), up(11)}, 0, false}, FilterCase{"HeldAlt", {down(11)}, 0, false},
        FilterCase{"AltLetter", {down(11), down(10), up(10), up(11)}, 0, false},
        FilterCase{"HeldLetterThenAlt", {down(10), down(11)}, 1, false},
        FilterCase{"LetterAfterAltReleased", {down(11), up(11), down(10), up(10)}, 1, false},
        FilterCase{"BothAltsOneReleased", {down(11), down(15), up(11), down(10)}, 0, false},
        FilterCase{"F10", {down(12), up(12)}, 0, false}, FilterCase{"HeldF10", {down(12)}, 0, false},
        FilterCase{"ControlLetter", {down(13), down(10), up(10), up(13)}, 2, false},
        FilterCase{"HeldControl", {down(13)}, 1, true}),
    nameOfCase);

} // namespace
} // namespace orvex::platform::x11
