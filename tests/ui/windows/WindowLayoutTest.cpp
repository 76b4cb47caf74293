// Each window rendered from a given model: sizes, positions, texts, dot colours and which panel shows.
#include "Windows.h"

#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

// Where a control lies in its window's client area (a window: only its client size counts).
struct Placement {
    const char* name;
    // A function from the harness to the control, so each case finds its widget in a freshly built
    // Windows.
    QWidget* (*control)(Windows&);
    QRect expected;
};

// For a window only the size counts, at (0, 0). Otherwise the control's corner is mapped through
// every parent up to its window, so EditCompany in a panel at (0, 0) reads (152, 210).
QRect placedIn(const QWidget& control) {
    if (control.isWindow())
        return QRect(QPoint(), control.size());
    return QRect(control.mapTo(control.window(), QPoint()), control.size());
}

// Each case compares a control's placement with its design. All four main panels fill the 464x441
// client area, and the splash bar takes its last three rows, 438 + 3 = 441.
class ControlPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(ControlPlacement, LiesWhereTheDesignPutsIt) {
    Windows w;
    // The splash bar's width comes from the model; 200 gives the expected {0, 438, 200, 3}. The
    // debug and message windows are switched on so that they render too.
    w.screen().ShapeSplashWidth = 200;
    w.screen().DebugFormVisible = true;
    w.screen().FormMessageVisible = true;
    w.render();
    EXPECT_EQ(placedIn(*GetParam().control(w)), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, ControlPlacement, ::testing::Values(
    Placement{"MainWindow", [](Windows& w) -> QWidget* { return &w.main; }, {0, 0, 464, 441}},
    Placement{"SplashPanel", [](Windows& w) -> QWidget* { return w.main.FrameSplash1; }, {0, 0, 464, 441}},
    Placement{"LoginPanel", [](Windows& w) -> QWidget* { return w.main.FrameLogin1; }, {0, 0, 464, 441}},
    Placement{"StatusPanel", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1; }, {0, 0, 464, 441}},
    Placement{"SplashBarAtTheBottomWithTheModelsWidth",
              [](Windows& w) -> QWidget* { return w.main.FrameSplash1->ShapeSplash; }, {0, 438, 200, 3}},
    Placement{"ComboBox1", [](Windows& w) -> QWidget* { return w.main.FrameLogin1->ComboBox1; }, {152, 168, 161, 29}},
    Placement{"EditCompany", [](Windows& w) -> QWidget* { return w.main.FrameLogin1->EditCompany; }, {152, 210, 161, 29}},
    Placement{"EditLogin", [](Windows& w) -> QWidget* { return w.main.FrameLogin1->EditLogin; }, {152, 252, 161, 29}},
    Placement{"EditOrvexKey", [](Windows& w) -> QWidget* { return w.main.FrameLogin1->EditOrvexKey; }, {152, 294, 161, 29}},
    Placement{"LoginButton1", [](Windows& w) -> QWidget* { return w.main.FrameLogin1->LoginButton1; }, {272, 376, 161, 37}},
    Placement{"Gulicka", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->Gulicka; }, {29, 83, 17, 17}},
    Placement{"Gulicka2", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->Gulicka2; }, {29, 107, 17, 17}},
    Placement{"LabelStatus", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->LabelStatus; }, {56, 80, 379, 33}},
    Placement{"LabelOznam", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->LabelOznam; }, {56, 104, 379, 48}},
    Placement{"CustomtextMemo1", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->CustomtextMemo1; }, {29, 152, 395, 185}},
    Placement{"ButtonOdhlasit", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->ButtonOdhlasit; }, {29, 368, 161, 37}},
    Placement{"ButtonSkryt", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->ButtonSkryt; }, {274, 368, 161, 37}},
    Placement{"ButtonDebug", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->ButtonDebug; }, {202, 360, 63, 25}},
    Placement{"ButtonInfo", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->ButtonInfo; }, {202, 388, 63, 22}},
    Placement{"DebugWindow", [](Windows& w) -> QWidget* { return &w.debug; }, {0, 0, 1424, 836}},
    Placement{"DBGridSettings", [](Windows& w) -> QWidget* { return w.debug.DBGridSettings; }, {0, 0, 1424, 66}},
    Placement{"DBGridActivities", [](Windows& w) -> QWidget* { return w.debug.DBGridActivities; }, {0, 520, 1424, 316}},
    Placement{"MessageWindow", [](Windows& w) -> QWidget* { return &w.message; }, {0, 0, 624, 150}},
    Placement{"ButtonOK", [](Windows& w) -> QWidget* { return w.message.ButtonOK; }, {280, 95, 75, 33}},
    Placement{"LabelTime", [](Windows& w) -> QWidget* { return w.message.LabelTime; }, {24, 16, 577, 21}},
    Placement{"LabelMessage", [](Windows& w) -> QWidget* { return w.message.LabelMessage; }, {24, 43, 577, 46}}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

// Labels placed by their top-left corner, sized to their text.
struct Corner {
    const char* name;
    QWidget* (*control)(Windows&);
    // Only the top-left is compared: these labels are sized to their text, and their width follows
    // the font.
    QPoint expected;
};

class LabelCorner : public ::testing::TestWithParam<Corner> {};

TEST_P(LabelCorner, StartsWhereTheDesignPutsIt) {
    Windows w;
    w.render();
    EXPECT_EQ(placedIn(*GetParam().control(w)).topLeft(), GetParam().expected);
}

// The live labels of the diagnostics window and the fixed texts around them.
template <int N> QWidget* dl(Windows& w) {
    return w.debug.DL[N];
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, LabelCorner, ::testing::Values(
    Corner{"LabelSplashStatus", [](Windows& w) -> QWidget* { return w.main.FrameSplash1->LabelSplashStatus; }, {5, 421}},
    Corner{"LabelMonitoringNadpis", [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1->LabelMonitoringNadpis; }, {29, 32}},
    Corner{"DL1", dl<1>, {5, 80}}, Corner{"DL2", dl<2>, {24, 120}}, Corner{"DL3", dl<3>, {32, 120}},
    Corner{"DL4", dl<4>, {368, 120}}, Corner{"DL6", dl<6>, {624, 120}}, Corner{"DL8", dl<8>, {32, 141}},
    Corner{"DL9", dl<9>, {24, 184}}, Corner{"DL11", dl<11>, {32, 205}}, Corner{"DL13", dl<13>, {31, 248}},
    Corner{"DL18", dl<18>, {880, 248}}, Corner{"DL20", dl<20>, {32, 269}}, Corner{"DL22", dl<22>, {32, 312}},
    Corner{"DL29", dl<29>, {32, 333}}, Corner{"DL30", dl<30>, {5, 392}}, Corner{"DL31", dl<31>, {24, 429}},
    Corner{"DL37", dl<37>, {664, 429}}, Corner{"DL39", dl<39>, {5, 488}}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

// A value on the diagnostics window (live) and the caption it stands after on the same line.
struct ValueAfterCaption {
    // value and caption are both indexes into the debug window's DL labels; design is where the
    // value stands in the design.
    int value;
    int caption;
    QPoint design;
};

TEST(DiagnosticsWindow, ValuesStandAtTheirPlaceOrClearOfTheirCaptions) {
    Windows w;
    w.render();
    const ValueAfterCaption values[] = {{5, 4, {408, 120}},   {7, 6, {664, 120}},   {15, 14, {408, 248}},
                                        {17, 16, {664, 248}}, {19, 18, {936, 248}}, {24, 23, {408, 312}},
                                        {26, 25, {664, 312}}, {28, 27, {936, 312}}, {32, 31, {105, 429}},
                                        {34, 33, {320, 429}}, {36, 35, {584, 429}}, {38, 37, {824, 429}}};
    for (const ValueAfterCaption& v : values) {
        SCOPED_TRACE(v.value);
        const QLabel& value = *w.debug.DL[std::size_t(v.value)];
        const QLabel& caption = *w.debug.DL[std::size_t(v.caption)];
        // captionEnd is where the caption's text ends in the current font: its x plus the advance
        // of its text, not the label's width.
        const int captionEnd = caption.x() + caption.fontMetrics().horizontalAdvance(caption.text());
        EXPECT_EQ(value.y(), v.design.y());
        EXPECT_EQ(caption.y(), v.design.y());
        // Where the design puts it, unless the caption's text reaches that far in this face; then
        // just clear of it.
        EXPECT_GE(value.x(), v.design.x());
        EXPECT_GE(value.x(), captionEnd + 4);
        EXPECT_LE(value.x(), std::max(v.design.x(), captionEnd + 6));
    }
}

TEST(DiagnosticsWindow, BulletsEndBeforeTheirHeadings) {
    Windows w;
    w.render();
    // Pairs of DL indexes: a bullet's right edge (left + width) must not pass its heading's left
    // edge. DL2 at 24 and DL3 at 32 leave that bullet at most 8 px.
    for (auto [bullet, heading] : {std::pair{2, 3}, {9, 10}, {12, 13}, {21, 22}}) {
        const QRect placed = placedIn(*w.debug.DL[std::size_t(bullet)]);
        EXPECT_LE(placed.left() + placed.width(), placedIn(*w.debug.DL[std::size_t(heading)]).left())
            << bullet;
    }
}

TEST(SignInPanel, LabelsEndSixPixelsBeforeTheirFieldsAndReadRightAligned) {
    Windows w;
    w.render();
    const ui::widgets::LoginPanel& login = *w.main.FrameLogin1;
    for (auto [label, top] : {std::pair{login.LabelLang, 171},
                              {login.LabelCompany, 212},
                              {login.LabelLogin, 254},
                              {login.LabelOrvexKey, 296}}) {
        SCOPED_TRACE(label->text().toStdString());
        const QRect placed = placedIn(*label);
        EXPECT_EQ(placed.top(), top);
        // Right edges at 146 stop six pixels before the fields' left edge of 152 in the placement
        // cases.
        EXPECT_EQ(placed.left() + placed.width(), 146);
        // The & tests one flag of a combined alignment, so vertical flags may be set as well.
        EXPECT_TRUE(label->alignment() & Qt::AlignRight);
        // The text fits the label: nothing is cut on the left.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), placed.width());
    }
}

// A text the model holds and where the window shows it.
struct ShownText {
    const char* name;
    // set writes a text into the model; shown reads back what the widget displays.
    void (*set)(app::ScreenModel&, const QString&);
    QString (*shown)(Windows&);
};

class ModelText : public ::testing::TestWithParam<ShownText> {};

TEST_P(ModelText, TheWindowShowsTheModelsText) {
    Windows w;
    // Two different texts in turn: a control that shows a fixed text would pass only one of them.
    for (const QString& text : {QStringLiteral("Ďalší krok ... 1"), QStringLiteral("Second text")}) {
        GetParam().set(w.screen(), text);
        w.render();
        EXPECT_EQ(GetParam().shown(w), text);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, ModelText, ::testing::Values(
    ShownText{"LabelSplashStatus", [](app::ScreenModel& s, const QString& v) { s.LabelSplashStatus = v; },
              [](Windows& w) { return w.main.FrameSplash1->LabelSplashStatus->text(); }},
    ShownText{"LabelLang", [](app::ScreenModel& s, const QString& v) { s.LabelLang = v; },
              [](Windows& w) { return w.main.FrameLogin1->LabelLang->text(); }},
    ShownText{"LabelCompany", [](app::ScreenModel& s, const QString& v) { s.LabelCompany = v; },
              [](Windows& w) { return w.main.FrameLogin1->LabelCompany->text(); }},
    ShownText{"LabelLogin", [](app::ScreenModel& s, const QString& v) { s.LabelLogin = v; },
              [](Windows& w) { return w.main.FrameLogin1->LabelLogin->text(); }},
    ShownText{"LabelOrvexKey", [](app::ScreenModel& s, const QString& v) { s.LabelOrvexKey = v; },
              [](Windows& w) { return w.main.FrameLogin1->LabelOrvexKey->text(); }},
    ShownText{"LoginButton1", [](app::ScreenModel& s, const QString& v) { s.LoginButton1 = v; },
              [](Windows& w) { return w.main.FrameLogin1->LoginButton1->text(); }},
    ShownText{"EditCompany", [](app::ScreenModel& s, const QString& v) { s.EditCompany = v; },
              [](Windows& w) { return w.main.FrameLogin1->EditCompany->text(); }},
    ShownText{"LabelMonitoringNadpis", [](app::ScreenModel& s, const QString& v) { s.LabelMonitoringNadpis = v; },
              [](Windows& w) { return w.main.FrameMonStatus1->LabelMonitoringNadpis->text(); }},
    ShownText{"LabelStatus", [](app::ScreenModel& s, const QString& v) { s.LabelStatus = v; },
              [](Windows& w) { return w.main.FrameMonStatus1->LabelStatus->text(); }},
    ShownText{"LabelOznam", [](app::ScreenModel& s, const QString& v) { s.LabelOznam = v; },
              [](Windows& w) { return w.main.FrameMonStatus1->LabelOznam->text(); }},
    ShownText{"ButtonOdhlasit", [](app::ScreenModel& s, const QString& v) { s.ButtonOdhlasit = v; },
              [](Windows& w) { return w.main.FrameMonStatus1->ButtonOdhlasit->text(); }},
    ShownText{"ButtonSkryt", [](app::ScreenModel& s, const QString& v) { s.ButtonSkryt = v; },
              [](Windows& w) { return w.main.FrameMonStatus1->ButtonSkryt->text(); }},
    ShownText{"DL5", [](app::ScreenModel& s, const QString& v) { s.DL[5] = v; },
              [](Windows& w) { return w.debug.DL[5]->text(); }},
    ShownText{"DL8", [](app::ScreenModel& s, const QString& v) { s.DL[8] = v; },
              [](Windows& w) { return w.debug.DL[8]->text(); }},
    ShownText{"DL32", [](app::ScreenModel& s, const QString& v) { s.DL[32] = v; },
              [](Windows& w) { return w.debug.DL[32]->text(); }},
    ShownText{"DL38", [](app::ScreenModel& s, const QString& v) { s.DL[38] = v; },
              [](Windows& w) { return w.debug.DL[38]->text(); }},
    ShownText{"LabelTime", [](app::ScreenModel& s, const QString& v) { s.LabelTime = v; },
              [](Windows& w) { return w.message.LabelTime->text(); }},
    ShownText{"LabelMessage", [](app::ScreenModel& s, const QString& v) { s.LabelMessage = v; },
              [](Windows& w) { return w.message.LabelMessage->text(); }}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

TEST(DiagnosticsWindow, EveryLiveLabelStartsWithItsOwnNameAndGrowsWithItsText) {
    Windows w;
    w.render();
    // Before the model sets them, the live labels show "DL" and their index, for example "DL5" for
    // index 5.
    for (int n : {5, 7, 8, 11, 15, 17, 19, 20, 24, 26, 28, 29, 32, 34, 36, 38})
        EXPECT_EQ(w.debug.DL[std::size_t(n)]->text(), QStringLiteral("DL%1").arg(n));
    // A caption of 210 characters: the label must widen to at least its text's advance instead of
    // keeping a designed width.
    const QString caption = QStringLiteral("firefox - ") + QString(200, QLatin1Char('x'));
    w.screen().DL[8] = caption;
    w.render();
    EXPECT_GE(w.debug.DL[8]->width(), w.debug.DL[8]->fontMetrics().horizontalAdvance(caption));
}

// The status panel's dots are painted in the model's colours (0x00BBGGRR).
struct DotColours {
    // first and second are model colours for Gulicka and Gulicka2; the Rgb pair is the pixel
    // expected in the painted image.
    app::TColor first;
    app::TColor second;
    QColor firstRgb;
    QColor secondRgb;
};

class StatusDots : public ::testing::TestWithParam<DotColours> {};

TEST_P(StatusDots, ArePaintedInTheModelsColours) {
    Windows w;
    w.screen().FrameSplash1Visible = false;
    w.screen().FrameMonStatus1Visible = true;
    w.screen().Gulicka = GetParam().first;
    w.screen().Gulicka2 = GetParam().second;
    w.render();
    // grab paints the window into a pixmap. The sample lies 8 px into each 17x17 dot from its
    // corner at (29, 83) or (29, 107), which is the dot's centre.
    const QImage image = w.main.grab().toImage();
    EXPECT_EQ(image.pixelColor(29 + 8, 83 + 8), GetParam().firstRgb);
    EXPECT_EQ(image.pixelColor(29 + 8, 107 + 8), GetParam().secondRgb);
}

// The expected pixels are not always pure values: clOrange paints as (255, 128, 0) and clBlue as
// (0, 128, 255).
INSTANTIATE_TEST_SUITE_P(
    Windows, StatusDots,
    ::testing::Values(DotColours{app::clBlack, app::clBlack, QColor(0, 0, 0), QColor(0, 0, 0)},
                      DotColours{app::clLime, app::clRed, QColor(0, 255, 0), QColor(255, 0, 0)},
                      DotColours{app::clOrange, app::clSilver, QColor(255, 128, 0), QColor(192, 192, 192)},
                      DotColours{app::clBlue, app::clBlue, QColor(0, 128, 255), QColor(0, 128, 255)}));

TEST(StatusPanel, TheMemoHoldsExactlyTheModelsThreeLines) {
    Windows w;
    w.screen().FrameSplash1Visible = false;
    w.screen().FrameMonStatus1Visible = true;
    // The empty middle string must still give a block of its own: three lines in, three blocks
    // out.
    const QStringList lines{QStringLiteral("Monitoring is running."), QString(),
                            QStringLiteral("Data goes to your CRM.")};
    w.screen().CustomtextMemo1 = lines;
    w.render();
    const QTextDocument& memo = *w.main.FrameMonStatus1->CustomtextMemo1->document();
    ASSERT_EQ(memo.blockCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(memo.findBlockByNumber(i).text(), lines[i]);
}

TEST(StatusPanel, DebugAndCopyAndTheMemoShowOnlyAsTheModelSays) {
    Windows w;
    w.screen().FrameSplash1Visible = false;
    w.screen().FrameMonStatus1Visible = true;
    w.render();
    const ui::widgets::StatusPanelWidget& status = *w.main.FrameMonStatus1;
    // With the model's defaults, the debug and info buttons are hidden and the memo is shown; the
    // second render reverses all three.
    EXPECT_FALSE(status.ButtonDebug->isVisible());
    EXPECT_FALSE(status.ButtonInfo->isVisible());
    EXPECT_TRUE(status.CustomtextMemo1->isVisible());
    w.screen().ButtonDebugVisible = true;
    w.screen().ButtonInfoVisible = true;
    w.screen().CustomtextMemo1Visible = false;
    w.render();
    EXPECT_TRUE(status.ButtonDebug->isVisible());
    EXPECT_TRUE(status.ButtonInfo->isVisible());
    EXPECT_FALSE(status.CustomtextMemo1->isVisible());
}

TEST(StatusPanel, TheLongestDesktopNoticeShowsWholeBetweenTheHeadingAndTheStatusLine) {
    Windows w;
    w.screen().FrameSplash1Visible = false;
    w.screen().FrameMonStatus1Visible = true;
    w.screen().DesktopNotice =
        QStringLiteral("Not recording: run gnome-extensions enable orvex@orvex.example, then log in again");
    w.render();
    const ui::widgets::StatusPanelWidget& status = *w.main.FrameMonStatus1;
    const QLabel& notice = *status.LabelDesktopNotice;
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.text(), w.screen().DesktopNotice);
    // heightForWidth gives the height the wrapped text needs at the label's width, which must not
    // exceed the height the label has.
    EXPECT_LE(notice.heightForWidth(notice.width()), notice.height()) << "the notice is cut";
    // The notice must start below the heading's bottom and end above the status line's top.
    EXPECT_GE(notice.y(), status.LabelMonitoringNadpis->y() + status.LabelMonitoringNadpis->height());
    EXPECT_LE(notice.y() + notice.height(), status.LabelStatus->y());
}

TEST(SignInPanel, LabelColoursFollowTheModel) {
    Windows w;
    w.screen().FrameSplash1Visible = false;
    w.screen().FrameLogin1Visible = true;
    // Only company and key are set red; the login label keeps the default white.
    w.screen().LabelCompanyColor = app::clRed;
    w.screen().LabelOrvexKeyColor = app::clRed;
    w.render();
    const ui::widgets::LoginPanel& login = *w.main.FrameLogin1;
    EXPECT_EQ(login.LabelCompany->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(login.LabelLogin->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(login.LabelOrvexKey->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// Which panel a user sees when the model shows several: status covers splash covers sign-in.
struct Stack {
    const char* name;
    // The three visibility flags given to the model; front picks the panel expected on top.
    bool login, splash, status;
    QWidget* (*front)(Windows&);
};

class PanelStack : public ::testing::TestWithParam<Stack> {};

TEST_P(PanelStack, TheFrontmostShownPanelIsSeen) {
    Windows w;
    w.screen().FrameLogin1Visible = GetParam().login;
    w.screen().FrameSplash1Visible = GetParam().splash;
    w.screen().FrameMonStatus1Visible = GetParam().status;
    w.render();
    // An empty corner of every panel: what lies there belongs to the panel in front.
    QWidget* seen = w.main.childAt(3, 3);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen, GetParam().front(w));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, PanelStack, ::testing::Values(
    Stack{"SplashAlone", false, true, false, [](Windows& w) -> QWidget* { return w.main.FrameSplash1; }},
    Stack{"SignInAlone", true, false, false, [](Windows& w) -> QWidget* { return w.main.FrameLogin1; }},
    Stack{"SplashOverSignIn", true, true, false, [](Windows& w) -> QWidget* { return w.main.FrameSplash1; }},
    Stack{"StatusOverSignIn", true, false, true, [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1; }},
    Stack{"StatusOverAll", true, true, true, [](Windows& w) -> QWidget* { return w.main.FrameMonStatus1; }}),
    [](const auto& c) { return std::string(c.param.name); });
// clang-format on

TEST(SplashPanel, TheBarIsPaintedDarkUpToTheModelsWidth) {
    Windows w;
    // The bar's three rows are 438 to 440. With a width of 281, column 280 is its last dark
    // column, 282 lies past it, and row 437 above it stays white.
    w.screen().ShapeSplashWidth = 281;
    w.render();
    const QImage image = w.main.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 440), QColor(4, 4, 4));
    EXPECT_EQ(image.pixelColor(280, 438), QColor(4, 4, 4));
    EXPECT_EQ(image.pixelColor(282, 439), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(100, 437), QColor(Qt::white));
}

// Rows count down: the first holds porc = count and "app count", the last "1". The newest row is
// therefore the highest number and lands at index 0.
app::GridModel manyRows(int count) {
    app::GridModel grid;
    grid.columns = QStringList{QStringLiteral("porc"), QStringLiteral("nazov"), QStringLiteral("sent")};
    grid.rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        grid.rows.push_back({QString::number(count - i), QStringLiteral("app %1").arg(count - i), QString()});
    // The tests give each new set of rows a higher generation; the second render below uses 2.
    grid.generation = 1;
    return grid;
}

TEST(DiagnosticsWindow, GridsShowTheModelsRowsAndTenThousandRowsRender) {
    Windows w;
    w.screen().DBGridActivities = manyRows(10000);
    w.screen().DBGridSettings.columns = QStringList{QStringLiteral("focus_interval")};
    w.screen().DBGridSettings.rows = {QStringList{QStringLiteral("1")}};
    w.screen().DBGridSettings.generation = 1;
    w.screen().DebugFormVisible = true;
    w.render();
    // The model is fetched once and read again after the second render, so the new rows must land
    // in this same model object, not in a new model set on the view.
    const QAbstractItemModel& activities = *w.debug.DBGridActivities->model();
    ASSERT_EQ(activities.rowCount(), 10000);
    EXPECT_EQ(activities.columnCount(), 3);
    EXPECT_EQ(activities.headerData(1, Qt::Horizontal).toString(), QStringLiteral("nazov"));
    EXPECT_EQ(activities.index(0, 1).data().toString(), QStringLiteral("app 10000"));
    EXPECT_EQ(activities.index(9999, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(w.debug.DBGridSettings->model()->index(0, 0).data().toString(), QStringLiteral("1"));

    // The newest row is the first one seen, and the whole window paints.
    const QImage image = w.debug.grab().toImage();
    EXPECT_EQ(image.size(), QSize(1424, 836));
    // Viewport point (5, 5) lies in the first visible row. Row 0, "app 10000", shows the view was
    // not scrolled to the end.
    const QModelIndex top = w.debug.DBGridActivities->indexAt(QPoint(5, 5));
    EXPECT_EQ(top.row(), 0);

    // A new run of the query replaces the rows.
    w.screen().DBGridActivities = manyRows(2);
    w.screen().DBGridActivities.generation = 2;
    w.render();
    EXPECT_EQ(activities.rowCount(), 2);
}

} // namespace

namespace {

TEST(DiagnosticsWindow, ColumnsFitTheirTitlesAndTextsUpToALimit) {
    Windows w;
    app::GridModel& grid = w.screen().DBGridActivities;
    grid.columns = QStringList{QStringLiteral("porc"), QStringLiteral("unix_start"), QStringLiteral("nazov")};
    grid.rows = {QStringList{QStringLiteral("1"), QStringLiteral("1797241327"),
                             QStringLiteral("firefox - ") + QString(250, QLatin1Char('x'))}};
    grid.generation = 1;
    w.screen().DebugFormVisible = true;
    w.render();
    const QTableView& view = *w.debug.DBGridActivities;
    const QFontMetrics metrics = view.fontMetrics();
    // Only the first two columns must fit both their title and their text. The third holds 10 +
    // 250 = 260 characters and is held at the limit.
    for (int column = 0; column < 2; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(view.columnWidth(column), metrics.horizontalAdvance(grid.columns[column]));
        EXPECT_GE(view.columnWidth(column), metrics.horizontalAdvance(grid.rows[0][column]));
    }
    // 360 px is the cap for a column whose text would be wider.
    EXPECT_EQ(view.columnWidth(2), 360);
}

} // namespace
