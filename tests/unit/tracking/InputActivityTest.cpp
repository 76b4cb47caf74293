#include "tracking/InputActivity.h"

#include "support/TestAgent.h"

#include <gtest/gtest.h>
#include <optional>

namespace orvex::testing {
namespace {

TEST(InstallHook, InstallsOnceAndRaisesTheFlagOnKeyDowns) {
    TestAgent t;
    EXPECT_TRUE(tracking::InstallHook(*t.agent));
    EXPECT_EQ(t.state().input.HookHandle, 1);
    EXPECT_FALSE(tracking::InstallHook(*t.agent)); // the first hook stays
    EXPECT_FALSE(t.state().input.KB_aktivita);
    t.desktop.pressKey();
    EXPECT_TRUE(t.state().input.KB_aktivita);
}

TEST(InstallHook, WithoutAKeyDownSourceNoHookIsInstalled) {
    TestAgent t;
    t.desktop.hookAvailable = false;
    EXPECT_FALSE(tracking::InstallHook(*t.agent));
    EXPECT_EQ(t.state().input.HookHandle, 0);
}

// One sample after another: where the cursor is (nullopt: it cannot be read), whether a key went down
// before it, and the idle counter after it.
struct Sample {
    std::optional<platform::Point> cursor;
    bool key;
    std::int32_t inactivityCount;
};

TEST(SampleInput, CountsConsecutiveSamplesWithoutInput) {
    TestAgent t;
    tracking::InstallHook(*t.agent);
    const std::vector<Sample> samples = {
        {platform::Point{0, 0}, false, 1}, // P2 starts at (0, 0): no movement
        {platform::Point{0, 0}, false, 2}, //
        {platform::Point{5, 0}, false, 0}, // moved in X
        {platform::Point{5, 9}, false, 0}, // moved in Y
        {platform::Point{5, 9}, false, 1}, //
        {platform::Point{5, 9}, true, 0},  // a key went down
        {platform::Point{5, 9}, false, 1}, // the flag was lowered by the previous sample
        {std::nullopt, false, 2},          // unreadable: no movement
        {platform::Point{5, 9}, false, 3}, // moved away and back between samples
        {std::nullopt, true, 0},           // a key counts without the cursor
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& sample = samples[i];
        t.desktop.pointerReadable = sample.cursor.has_value();
        if (sample.cursor)
            t.desktop.pointer = *sample.cursor;
        if (sample.key)
            t.desktop.pressKey();
        tracking::SampleInput(*t.agent);
        EXPECT_EQ(t.state().mode.inactivityCount, sample.inactivityCount) << "sample " << i;
        EXPECT_FALSE(t.state().input.KB_aktivita);
    }
}

TEST(SampleInput, DiagnosticsModeShowsPositionKeyAndCounter) {
    TestAgent t;
    tracking::InstallHook(*t.agent);
    t.state().mode.debugMode = true;
    t.desktop.pointer = platform::Point{-3, 1080};
    t.desktop.pressKey();
    tracking::SampleInput(*t.agent);
    EXPECT_EQ(t.screen().DL[32], QStringLiteral("[ -3,1080 ]"));
    EXPECT_EQ(t.screen().DL[34], QStringLiteral("[ pressed ]"));
    EXPECT_EQ(t.screen().DL[36], QStringLiteral("0"));
    tracking::SampleInput(*t.agent);
    EXPECT_EQ(t.screen().DL[34], QString());
    EXPECT_EQ(t.screen().DL[36], QStringLiteral("1"));
}

} // namespace
} // namespace orvex::testing
