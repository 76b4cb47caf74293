// The diagnostics key combination and the clipboard dump, through the status panel's controls.
#include "ui/Diagnostics.h"

#include "Windows.h"

#include <QTest>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

void showStatusPanel(Windows& w) {
    w.screen().FrameSplash1Visible = false;
    w.screen().FrameMonStatus1Visible = true;
    w.render();
}

// Where the key goes down and which of F6, Ctrl, Alt and Shift are held at that moment.
struct KeyCase {
    const char* name;
    QWidget* (*target)(Windows&);
    bool f6, control, alt;
    bool switchesOn;
    bool shift = false;
};

class DiagnosticsKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DiagnosticsKey, OnlyWorksInTheMemoWithTheChordHeld) {
    Windows w;
    showStatusPanel(w);
    const KeyCase& c = GetParam();
    w.t.desktop.f6 = c.f6;
    w.t.desktop.control = c.control;
    w.t.desktop.alt = c.alt;
    w.t.desktop.shift = c.shift;
    QTest::keyClick(c.target(w), Qt::Key_F6,
                    Qt::ControlModifier | (c.shift ? Qt::ShiftModifier : Qt::AltModifier));
    Windows::settle();
    const ui::widgets::StatusPanelWidget& status = *w.main.FrameMonStatus1;
    EXPECT_EQ(w.state().mode.debugMode, c.switchesOn);
    EXPECT_EQ(status.ButtonDebug->isVisible(), c.switchesOn);
    EXPECT_EQ(status.ButtonInfo->isVisible(), c.switchesOn);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Diagnostics, DiagnosticsKey, ::testing::Values(
    KeyCase{"InTheMemo", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->CustomtextMemo1; }, true, true, true, true},
    KeyCase{"InTheMemoWithShift", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->CustomtextMemo1; }, true, true, false, true, true},
    KeyCase{"InTheMemoWithoutAlt", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->CustomtextMemo1; }, true, true, false, false},
    KeyCase{"InTheMemoF6Alone", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->CustomtextMemo1; }, true, false, false, false},
    KeyCase{"OnTheSignOutButton", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->ButtonOdhlasit; }, true, true, true, false},
    KeyCase{"ShiftOnTheSignOutButton", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->ButtonOdhlasit; }, true, true, false, false, true},
    KeyCase{"OnTheStatusLine", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->LabelStatus; }, true, true, true, false},
    KeyCase{"OnThePanel", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1; }, true, true, true, false},
    KeyCase{"OnTheMainWindow", [](Windows& w) -> QWidget* { return &w.main; }, true, true, true, false},
    KeyCase{"InTheSignInPanelsField", [](Windows& w) -> QWidget* { return w.main.FrameLogin1->EditCompany; }, true, true, true, false}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

TEST(Diagnostics, TheMemoIsSkippedByTabAndFocusedByAClick) {
    Windows w;
    showStatusPanel(w);
    const ui::widgets::StatusMemo& memo = *w.main.FrameMonStatus1->CustomtextMemo1;
    EXPECT_FALSE(memo.focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(memo.focusPolicy() & Qt::ClickFocus);
}

TEST(Diagnostics, CopyPutsThe65LineDumpWithoutTheKeyOnTheClipboard) {
    Windows w;
    w.state().credentials.kodf = QStringLiteral("ACME");
    w.state().credentials.login = QStringLiteral("jana");
    w.state().credentials.orvexkey = QStringLiteral("k3y-only-she-knows");
    w.screen().ButtonInfoVisible = true;
    showStatusPanel(w);
    QTest::mouseClick(w.main.FrameMonStatus1->ButtonInfo, Qt::LeftButton);
    Windows::settle();

    ASSERT_EQ(w.t.dialogs.clipboard.size(), 1);
    const QString dump = w.t.dialogs.clipboard.front();
    EXPECT_TRUE(dump.endsWith(QStringLiteral(".\r\n")));
    QStringList lines = dump.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString()); // after the last line break
    ASSERT_EQ(lines.size(), 65);
    EXPECT_EQ(lines[0], QStringLiteral("DEBUG INFO"));
    EXPECT_EQ(lines[2], QStringLiteral("kodf: ACME"));
    EXPECT_EQ(lines[3], QStringLiteral("login: jana"));
    EXPECT_FALSE(dump.contains(QStringLiteral("k3y")));
    EXPECT_FALSE(dump.contains(QStringLiteral("\n\n")));
}

TEST(Diagnostics, DebugOpensTheWindowInPlaceOfTheMainWindow) {
    Windows w;
    w.state().mode.debugMode = true;
    w.screen().ButtonDebugVisible = true;
    showStatusPanel(w);
    QTest::mouseClick(w.main.FrameMonStatus1->ButtonDebug, Qt::LeftButton);
    Windows::settle();
    EXPECT_TRUE(w.debug.isVisible());
    EXPECT_FALSE(w.main.isVisible());
    EXPECT_GT(w.debug.DBGridSettings->model()->rowCount(), 0);
    EXPECT_TRUE(w.t.dialogs.messages.isEmpty());
}

} // namespace
