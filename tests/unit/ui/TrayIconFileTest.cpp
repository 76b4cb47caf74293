// A tray icon file that cannot be loaded: the tray keeps the icon it shows, the failure is reported
// once for that file, and the blink that asked for it runs to its end.

#include "app/StatusPanel.h"
#include "support/TestAgent.h"

#include <gtest/gtest.h>

using namespace orvex;
using orvex::testing::TestAgent;

namespace {

struct IconCase {
    const char* name;
    QStringList broken; // icon files the toolkit cannot load
    int reports;        // errors reported over two whole blinks
    QString shownAfter; // the tray icon when the blinks are over
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenIconFiles : public ::testing::TestWithParam<IconCase> {};

TEST_P(BrokenIconFiles, AreReportedOnceAndKeepTheIconShown) {
    const IconCase& c = GetParam();
    TestAgent t;
    t.state().mode.status = app::words::run_normal;
    app::SetTrayIconFile(*t.agent, app::kIconColor);
    t.dialogs.missingIcons = c.broken;
    for (int blink = 0; blink < 2; ++blink) {
        app::StartBlink(*t.agent);
        for (int tick = 0; tick < 12 && t.GulickovyTimer.isEnabled; ++tick)
            app::GulickovyTimerTimer(*t.agent);
        EXPECT_FALSE(t.GulickovyTimer.isEnabled) << "the blink ends after its ten ticks";
    }
    EXPECT_EQ(t.dialogs.errors.size(), c.reports);
    EXPECT_EQ(t.screen().TrayIconFile, c.shownAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenIconFiles,
    ::testing::Values(IconCase{"AllFine", {}, 0, app::kIconColor},
                      IconCase{"GreenDotMissing", {app::kIconColorGreenDot}, 1, app::kIconColor},
                      IconCase{"DefaultMissing", {app::kIconColor}, 1, app::kIconColorGreenDot},
                      IconCase{
                          "BothMissing", {app::kIconColor, app::kIconColorGreenDot}, 2, app::kIconColor}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TrayIconFile, ShowsTheProblemWhateverTheDisplayAsksWhileNoAdapterReadsTheDesktop) {
    TestAgent t;
    app::ShowDesktopChoice(*t.agent, QStringLiteral("none (unknown Wayland compositor)"),
                           QStringLiteral("Not recording: this Wayland desktop does not list its windows"));
    for (const QString& requested :
         {app::kIconColor, app::kIconColorGreenDot, app::kIconColorBlueDot, app::kIconGrey}) {
        app::SetTrayIconFile(*t.agent, requested);
        EXPECT_EQ(t.screen().TrayIconFile, app::kIconGreyRedDot) << requested.toStdString();
    }
    // The problem solved while the agent runs: the icon the displays asked for last shows at once.
    app::ShowDesktopChoice(*t.agent, QStringLiteral("Wayland (GNOME Shell extension)"), {});
    EXPECT_EQ(t.screen().TrayIconFile, app::kIconGrey);
    EXPECT_EQ(t.screen().DesktopAdapterName, "Wayland (GNOME Shell extension)");
    app::ShowDesktopChoice(*t.agent, QStringLiteral("none"), QStringLiteral("Not recording"));
    EXPECT_EQ(t.screen().TrayIconFile, app::kIconGreyRedDot);
}

} // namespace
