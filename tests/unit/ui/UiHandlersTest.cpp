/*
 * Drives the agent's user-interface handlers through a TestAgent and checks what they leave in the
 * screen model, the monitor state, the data file and the recorded dialogs and clipboard. Every
 * test builds its own TestAgent, so no state carries from one test to the next. loadLanguage
 * repeats the splash step that loads translations. The groups cover texts read from the dictionary
 * table, the pause menu's marks and end times, signing in and out, and the diagnostics mode with
 * its clipboard dump.
 */
#include "app/Checked.h"
#include "store/Statements.h"
#include "support/TestAgent.h"
#include "ui/Diagnostics.h"
#include "ui/PauseMenu.h"
#include "ui/SignIn.h"
#include "ui/Translations.h"

#include <gtest/gtest.h>
#include <string>

using namespace orvex;
using orvex::testing::TestAgent;

namespace {

// The handler takes only the agent, so the language and the frame it is reached from have to be
// placed in the agent state before the click.
void loadLanguage(TestAgent& t, const QString& language) {
    t.state().settings.user_jazyk = language;
    t.state().startup.changedFrom = app::words::FrameSplash;
    ui::Button4Click(*t.agent);
}

} // namespace

TEST(Translations, TheStepFillsTheSelectorAndEveryText) {
    TestAgent t;
    loadLanguage(t, QStringLiteral("deutsch")); // differs from the entry only in letter case
    const app::ScreenModel& screen = t.screen();
    // The ASSERT stops the test before the list is compared or indexed if the count differs.
    ASSERT_EQ(screen.ComboBox1Items.size(), 4);
    // Čeština comes after Slovenčina here, which is where a comparison of UTF-16 code units puts
    // it.
    EXPECT_EQ(screen.ComboBox1Items, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English"),
                                                  QStringLiteral("Slovenčina"), QStringLiteral("Čeština")}));
    // Index 0 is the properly cased entry, so the lowercase request is matched regardless of
    // letter case.
    EXPECT_EQ(screen.ComboBox1ItemIndex, 0);
    // After the step the splash sits at phase 5 with its timer running, so the start-up sequence
    // carries on.
    EXPECT_EQ(t.state().startup.SplashPhase, 5);
    EXPECT_TRUE(t.TimerSplash.isEnabled);
    // Problemos stays false, so the step did not record a failure.
    EXPECT_FALSE(t.state().startup.Problemos);
    // The first and last of the eight timed-pause items each get their number of minutes followed
    // by the translated unit.
    EXPECT_EQ(screen.TimedPauseItems[0].Caption, QStringLiteral("5 Minuten"));
    EXPECT_EQ(screen.TimedPauseItems[7].Caption, QStringLiteral("120 Minuten"));
    // Every one of the 45 places got a text.
    const app::MonitorState& s = t.state();
    // Pointers let one loop check screen fields and state texts alike without copying each
    // QString. The list includes the tray's third memo line and the menu captions as well as the
    // texts array.
    for (const QString* text : {&screen.LabelLang,
                                &screen.LabelCompany,
                                &screen.LabelLogin,
                                &screen.LabelOrvexKey,
                                &screen.LoginButton1,
                                &screen.LabelMonitoringNadpis,
                                &screen.ButtonOdhlasit,
                                &screen.ButtonSkryt,
                                &s.texts[app::Text::preklad_g1_green],
                                &s.texts[app::Text::preklad_g1_orange],
                                &s.texts[app::Text::preklad_g1_silver],
                                &s.texts[app::Text::preklad_g2_ok1],
                                &s.texts[app::Text::preklad_g2_ok2],
                                &s.texts[app::Text::preklad_g2_ok3],
                                &s.texts[app::Text::preklad_g2_ok4],
                                &s.texts[app::Text::preklad_g2_nok1],
                                &s.texts[app::Text::preklad_g2_nok6],
                                &s.texts[app::Text::preklad_g2_nok12],
                                &s.texts[app::Text::preklad_memoL1_green],
                                &s.texts[app::Text::preklad_memoL1_orange],
                                &s.texts[app::Text::preklad_memoL1_silver],
                                &s.texts[app::Text::preklad_memoL2_ok],
                                &s.texts[app::Text::preklad_memoL2_problem],
                                &s.tray.memo1_line3,
                                &s.texts[app::Text::preklad_lastact_error],
                                &screen.TrayShow1.Caption,
                                &screen.TrayExit1.Caption,
                                &s.texts[app::Text::preklad_please_update],
                                &s.texts[app::Text::preklad_g1_blue],
                                &s.texts[app::Text::preklad_g2_blue],
                                &screen.Pause2.Caption,
                                &screen.Pause1.Caption,
                                &screen.Resume1.Caption,
                                &s.texts[app::Text::preklad_g1_red],
                                &s.texts[app::Text::preklad_memoL1_red]})
        EXPECT_FALSE(text->isEmpty());
}

// A data file made before the dictionary had the texts of a desktop that cannot be recorded and of the
// view of the day: the other texts load as ever, and those are the agent's English ones; a file that has
// them shows its own.
TEST(Translations, TextsAddedLaterHaveEnglishStandInsInAnOlderDataFile) {
    TestAgent t;
    // The first load reads German from the full dictionary, so any English seen after the columns
    // are dropped comes from the agent and not from leftover state.
    loadLanguage(t, QStringLiteral("Deutsch"));
    EXPECT_EQ(t.state().texts[app::Text::preklad_g1_red],
              QStringLiteral("Keine Erfassung: Desktop nicht lesbar."));
    EXPECT_EQ(t.state().texts[app::Text::your_day], QStringLiteral("Ihr Tag"));
    // Dropping these fourteen columns makes the dictionary look like an older one; each ALTER is
    // run on its own through store::execute.
    for (const char* column : {"day_nothing", "day_total", "day_share", "day_waiting", "day_sent",
                               "day_server", "day_title", "day_program", "day_length", "day_stop",
                               "day_start", "your_day", "preklad_memoL1_red", "preklad_g1_red"})
        store::execute(*t.db, (std::string("ALTER TABLE dictionary DROP COLUMN ") + column).c_str());
    // The same language is loaded again, this time from the reduced table.
    loadLanguage(t, QStringLiteral("Deutsch"));
    // Missing columns are not treated as a load failure.
    EXPECT_FALSE(t.state().startup.Problemos);
    // A column that is still present keeps its German text.
    EXPECT_EQ(t.state().texts[app::Text::preklad_g1_green], QStringLiteral("Die Überwachung läuft."));
    EXPECT_EQ(t.state().texts[app::Text::preklad_g1_red],
              QStringLiteral("Not recording: this desktop cannot be read."));
    EXPECT_TRUE(
        t.state().texts[app::Text::preklad_memoL1_red].startsWith(QStringLiteral("Nothing is recorded")));
    EXPECT_EQ(t.state().texts[app::Text::your_day], QStringLiteral("Your day"));
    EXPECT_EQ(t.screen().TrayYourDay.Caption, QStringLiteral("Your day"));
    EXPECT_EQ(t.state().texts[app::Text::day_waiting], QStringLiteral("waiting"));
}

// Each text reaches its place by its dictionary key, not by where its column stands: with the keys of two
// columns swapped, each place shows what is now stored under its own key.
TEST(Translations, TextsReachTheirPlacesByKey) {
    TestAgent t;
    // Each group of three renames uses a temporary name to swap two column names. The cells keep
    // their values, so each key now holds its partner's text.
    for (const char* swap : {"ALTER TABLE dictionary RENAME COLUMN LabelLogin TO swapped",
                             "ALTER TABLE dictionary RENAME COLUMN LabelCompany TO LabelLogin",
                             "ALTER TABLE dictionary RENAME COLUMN swapped TO LabelCompany",
                             "ALTER TABLE dictionary RENAME COLUMN TrayExit1 TO swapped",
                             "ALTER TABLE dictionary RENAME COLUMN preklad_g2_nok8 TO TrayExit1",
                             "ALTER TABLE dictionary RENAME COLUMN swapped TO preklad_g2_nok8",
                             "ALTER TABLE dictionary RENAME COLUMN day_sent TO swapped",
                             "ALTER TABLE dictionary RENAME COLUMN day_waiting TO day_sent",
                             "ALTER TABLE dictionary RENAME COLUMN swapped TO day_waiting"})
        store::execute(*t.db, swap);
    // English is loaded after the swap so that the expected values can be read off the English
    // row.
    loadLanguage(t, QStringLiteral("English"));
    ASSERT_FALSE(t.state().startup.Problemos);
    // LabelLogin now shows the text stored in the column that used to be named LabelCompany, and
    // the reverse holds on the next line.
    EXPECT_EQ(t.screen().LabelLogin, QStringLiteral("Company"));
    EXPECT_EQ(t.screen().LabelCompany, QStringLiteral("Login"));
    EXPECT_EQ(t.state().texts[app::Text::preklad_g2_nok8], QStringLiteral("Exit"));
    // The tray exit caption receives the long error text that used to sit under preklad_g2_nok8.
    EXPECT_EQ(t.screen().TrayExit1.Caption, QStringLiteral("Activity could not be sent: wrong login data."));
    EXPECT_EQ(t.state().texts[app::Text::day_sent], QStringLiteral("waiting"));
    EXPECT_EQ(t.state().texts[app::Text::day_waiting], QStringLiteral("sent"));
}

TEST(Translations, ALanguageWithoutARowEmptiesTheTextsWithoutAnError) {
    TestAgent t;
    loadLanguage(t, QStringLiteral("Klingon"));
    // With no dictionary row for the language, no selector entry is chosen, which gives index -1.
    EXPECT_EQ(t.screen().ComboBox1ItemIndex, -1);
    EXPECT_FALSE(t.state().startup.Problemos);
    EXPECT_TRUE(t.screen().LabelLang.isEmpty());
    // A timed item keeps its number and the space before its unit while the unit text is empty,
    // giving "15 " for item 2.
    EXPECT_EQ(t.screen().TimedPauseItems[2].Caption, QStringLiteral("15 "));
}

TEST(Translations, APickInTheSelectorLoadsThatLanguageAndKeepsTheList) {
    TestAgent t;
    loadLanguage(t, QStringLiteral("English"));
    // The English text is captured so the test can show that the label really changed after the
    // new pick.
    const QString englishLogin = t.screen().LoginButton1;
    t.state().startup.Problemos = true; // an earlier failure does not decide a new pick
    // Picking the entry by its name keeps the test independent of list order; the cast is there
    // because the model stores the index as an int.
    t.screen().ComboBox1ItemIndex = int(t.screen().ComboBox1Items.indexOf(QStringLiteral("Slovenčina")));
    ui::FrameLogin1ComboBox1Change(*t.agent);
    EXPECT_EQ(t.state().settings.user_jazyk, QStringLiteral("Slovenčina"));
    // A pick made in the selector records FrameLogin as the frame it came from.
    EXPECT_EQ(t.state().startup.changedFrom, app::words::FrameLogin);
    EXPECT_FALSE(t.state().startup.Problemos);
    EXPECT_EQ(t.screen().LoginButton1, QStringLiteral("PRIHLÁSIŤ"));
    EXPECT_NE(t.screen().LoginButton1, englishLogin);
    // The selector keeps its four entries after a pick.
    EXPECT_EQ(t.screen().ComboBox1Items.size(), 4);
}

TEST(PauseMenu, MarksFollowTheLastChoice) {
    TestAgent t;
    t.clock.set(2026, 12, 13, 10, 0, 0);
    app::ScreenModel& screen = t.screen();

    // The agent's clock is fixed at this point, so the pause end can be checked to the second.
    ui::TimedPauseClick(*t.agent, 3); // 30 minutes
    EXPECT_TRUE(t.state().pause.just_paused);
    // The expected end is the clock's set second plus 1800, which is the 30 minutes of item 3.
    EXPECT_EQ(t.state().pause.paused_until, 1797156000 + 1800);
    EXPECT_TRUE(screen.Pause1.Checked);
    EXPECT_FALSE(screen.Pause2.Checked);
    // Only the chosen timed item carries a mark.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(screen.TimedPauseItems[i].Checked, i == 3);
    EXPECT_TRUE(screen.Resume1.Enabled);

    // Pause2 is the open-ended pause, which lasts until the user resumes.
    ui::Pause2Click(*t.agent);
    EXPECT_EQ(t.state().pause.paused_until, app::kPausedUntilResumed);
    EXPECT_FALSE(screen.Pause1.Checked);
    EXPECT_TRUE(screen.Pause2.Checked);
    // Choosing the open-ended pause removes the mark from every timed item.
    for (const app::MenuItem& item : screen.TimedPauseItems)
        EXPECT_FALSE(item.Checked);

    // PausedBuffer holds what the status area showed before the pause, and Resume1Click puts it
    // back on the screen. RedDot is set so the test can show that resuming still loads
    // DefaultIconPath unchanged.
    t.state().tray.DefaultIconPath = QStringLiteral("icons/ico_32_color.ico");
    t.state().pause.PausedBuffer.Gulicka = app::clLime;
    t.state().pause.PausedBuffer.LabelOznam = QStringLiteral("before");
    t.state().tray.RedDot = true;
    ui::Resume1Click(*t.agent);
    // Resuming clears the end time to 0 and the just_paused flag.
    EXPECT_EQ(t.state().pause.paused_until, 0);
    EXPECT_FALSE(t.state().pause.just_paused);
    EXPECT_FALSE(screen.Resume1.Enabled);
    EXPECT_FALSE(screen.Pause2.Checked);
    // The dot colour and the notice come back from the buffer.
    EXPECT_EQ(screen.Gulicka, app::clLime);
    EXPECT_EQ(screen.LabelOznam, QStringLiteral("before"));
    EXPECT_TRUE(screen.CustomtextMemo1Visible);
    EXPECT_EQ(t.dialogs.iconsLoaded.back(), QStringLiteral("icons/ico_32_color.ico"))
        << "no red-dot substitution";
}

TEST(PauseMenu, APauseEndBeyond2038IsARangeError) {
    TestAgent t;
    // The clock is set a little over four minutes before the largest second that a signed 32-bit
    // value can hold. Item 0's five minutes end past that limit, and the handler throws
    // RangeError.
    t.clock.set(2038, 1, 19, 3, 10, 0);
    EXPECT_THROW(ui::TimedPauseClick(*t.agent, 0), app::RangeError);
}

TEST(PauseMenu, OpenLeavesTheDiagnosticsMode) {
    TestAgent t;
    // The diagnostics window is shown and the main form is hidden, which is the state the
    // diagnostics mode leaves.
    t.state().mode.debugMode = true;
    t.screen().DebugFormVisible = true;
    t.screen().ButtonDebugVisible = true;
    t.screen().Form480Visible = false;
    ui::TrayShow1Click(*t.agent);
    EXPECT_FALSE(t.state().mode.debugMode);
    EXPECT_FALSE(t.screen().DebugFormVisible);
    EXPECT_FALSE(t.screen().ButtonDebugVisible);
    EXPECT_TRUE(t.screen().Form480Visible);
    // The main form is brought to the front exactly once per click.
    EXPECT_EQ(t.screen().Form480BringToFrontCount, 1);
}

TEST(SignIn, EmptyFieldsTurnTheirLabelsRedAndSendNothing) {
    TestAgent t;
    int conRuns = 0;
    // A counter replaces the Button3Click handler, so the test sees whether sign-in goes on to
    // that step without actually running it.
    t.agent->handlers.Button3Click = [&conRuns](app::Agent&) { ++conRuns; };
    app::ScreenModel& screen = t.screen();

    // With all three fields empty, each of the three labels turns red and nothing is sent.
    ui::FrameLogin1LoginButton1Click(*t.agent);
    EXPECT_EQ(screen.LabelCompanyColor, app::clRed);
    EXPECT_EQ(screen.LabelLoginColor, app::clRed);
    EXPECT_EQ(screen.LabelOrvexKeyColor, app::clRed);
    EXPECT_EQ(conRuns, 0);

    // A single space counts as filled, because the check does not trim. The login label turns
    // white again while the company label stays red.
    screen.EditLogin = QStringLiteral(" ");
    ui::FrameLogin1LoginButton1Click(*t.agent);
    EXPECT_EQ(screen.LabelLoginColor, app::clWhite);
    EXPECT_EQ(screen.LabelCompanyColor, app::clRed);

    screen.EditCompany = QStringLiteral("ACME");
    screen.EditOrvexKey = QStringLiteral("secret");
    // Problemos is set beforehand to show that a complete sign-in clears it.
    t.state().startup.Problemos = true;
    ui::FrameLogin1LoginButton1Click(*t.agent);
    EXPECT_EQ(conRuns, 1);
    EXPECT_EQ(t.state().credentials.login, QStringLiteral(" ")) << "copied untrimmed";
    EXPECT_EQ(t.state().credentials.orvexkey, QStringLiteral("secret"));
    EXPECT_FALSE(t.state().startup.Problemos);
}

TEST(SignIn, SignOutForgetsTheCredentialsAndDeletesOnlyUploadedRows) {
    // The options write these credentials into the new data file, and the rows below carry the
    // same values.
    tools::DataFileOptions options;
    options.company = QStringLiteral("ACME");
    options.login = QStringLiteral("jana");
    options.key = QStringLiteral("k3y");
    TestAgent t(options);
    store::ActivityRow row{QStringLiteral("a"),
                           QStringLiteral("b"),
                           1,
                           2,
                           QStringLiteral("x - y"),
                           QStringLiteral("x"),
                           QStringLiteral("ACME"),
                           QStringLiteral("jana"),
                           QStringLiteral("k3y")};
    // Two identical rows are inserted; only the first is marked sent.
    store::sql_insert_activity(*t.db, row);
    store::sql_insert_activity(*t.db, row);
    {
        // Field 6 of the selected row identifies it for sql_mark_sent. The inner block ends the
        // Query's lifetime before the sign-out touches the table.
        store::Query first = store::sql_select_next_unsent(*t.db);
        store::sql_mark_sent(*t.db, QStringLiteral("sent"), first.fieldAsText(6));
    }
    t.state().credentials.kodf = QStringLiteral("ACME");
    // The sign-out handler clears kodf in memory, asks for the program to end, and blanks the
    // stored credentials.
    ui::FrameMonStatus1SpeedButton1Click(*t.agent);
    EXPECT_TRUE(t.state().credentials.kodf.isEmpty());
    EXPECT_TRUE(t.screen().TerminateRequested);
    store::Query credentials = store::sql_select_credentials(*t.db);
    // Fields 1 and 3 of the stored credentials are empty after the sign-out.
    EXPECT_TRUE(credentials.fieldAsText(1).isEmpty());
    EXPECT_TRUE(credentials.fieldAsText(3).isEmpty());
    store::Query next = store::sql_select_next_unsent(*t.db);
    EXPECT_FALSE(next.eof()) << "the unsent row stays";
    // Field 5 of the remaining row joins company, login and key with bars, so the unsent row keeps
    // its own credentials.
    EXPECT_EQ(next.fieldAsText(5), QStringLiteral("ACME|jana|k3y"));
}

TEST(Diagnostics, OnlyF6AndCtrlWithAltOrShiftSwitchTheModeOn) {
    TestAgent t;
    struct Keys {
        // on is the expected outcome for each combination of keys.
        bool f6, control, alt, shift, on;
    };
    // The mode switches on only in the last two cases, F6 with Control and Alt and F6 with Control
    // and Shift. F6 alone, F6 with only Control, all three modifiers without F6, and F6 with Alt
    // and Shift but no Control all leave it off.
    for (const Keys& k : {Keys{true, false, false, false, false}, Keys{true, true, false, false, false},
                          Keys{false, true, true, true, false}, Keys{true, false, true, true, false},
                          Keys{true, true, true, false, true}, Keys{true, true, false, true, true}}) {
        // Only debugMode is reset before each case; ButtonDebugVisible is checked as the handler
        // leaves it.
        t.state().mode.debugMode = false;
        t.desktop.f6 = k.f6;
        t.desktop.control = k.control;
        t.desktop.alt = k.alt;
        t.desktop.shift = k.shift;
        ui::FrameMonStatus1CustomtextMemo1KeyDown(*t.agent);
        EXPECT_EQ(t.state().mode.debugMode, k.on);
        EXPECT_EQ(t.screen().ButtonDebugVisible, k.on);
    }
}

TEST(Diagnostics, TheDumpHas65LinesAndNoKey) {
    TestAgent t;
    t.state().credentials.kodf = QStringLiteral("ACME");
    t.state().credentials.login = QStringLiteral("jana");
    // The key is set so the test can show that the dump leaves it out.
    t.state().credentials.orvexkey = QStringLiteral("very-secret-key");
    t.state().mode.inactive = true;
    t.FocusCheckTimer.isEnabled = true;
    ui::FrameMonStatus1ButtonInfoClick(*t.agent);
    ASSERT_EQ(t.dialogs.clipboard.size(), 1);
    const QString dump = t.dialogs.clipboard.front();
    // Each line, the last one included, ends with CR LF, and the last line ends with a full stop.
    EXPECT_TRUE(dump.endsWith(QStringLiteral(".\r\n")));
    const QStringList lines = dump.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 66); // 65 lines and the empty text after the last break
    EXPECT_EQ(lines[0], QStringLiteral("DEBUG INFO"));
    EXPECT_EQ(lines[2], QStringLiteral("kodf: ACME"));
    // A true flag is printed as -1, while the timer lines show 1 and 0.
    EXPECT_EQ(lines[7], QStringLiteral("inactive: -1"));
    EXPECT_EQ(lines[12], QStringLiteral("focustimer: 1"));
    EXPECT_EQ(lines[13], QStringLiteral("mastertimer: 0"));
    // An unset start time is printed as the zero date of the date format the dump uses.
    EXPECT_EQ(lines[41], QStringLiteral("actual_focussed_app_start: 30 Dec 1899"));
    // With no error recorded, the last_error line is empty after its label.
    EXPECT_EQ(lines[63], QStringLiteral("last_error: "));
    EXPECT_FALSE(dump.contains(QStringLiteral("very-secret-key")));
}

TEST(Diagnostics, DebugOpensTheWindowWithBothGrids) {
    TestAgent t;
    ui::FrameMonStatus1ButtonDebugClick(*t.agent);
    EXPECT_TRUE(t.screen().DebugFormVisible);
    EXPECT_FALSE(t.screen().Form480Visible);
    // The settings grid shows the single row of the data file.
    EXPECT_EQ(t.screen().DBGridSettings.rows.size(), 1u);
    EXPECT_TRUE(t.dialogs.messages.isEmpty());

    TestAgent broken;
    // The second agent's data file is removed, so loading the grids fails.
    QFile::remove(broken.dataFilePath());
    ui::FrameMonStatus1ButtonDebugClick(*broken.agent);
    EXPECT_EQ(broken.dialogs.messages,
              QStringList{QStringLiteral("Error while loading settings and activities.")});
    // After the failure the message is shown and the window still opens.
    EXPECT_TRUE(broken.screen().DebugFormVisible);

    // The error behind the message is kept, with its own words, for the dump.
    ui::FrameMonStatus1ButtonInfoClick(*broken.agent);
    const QString lastError = broken.dialogs.clipboard.front().split(QStringLiteral("\r\n")).at(63);
    EXPECT_TRUE(lastError.startsWith(QStringLiteral("last_error: ")));
    // The kept error text names the store and the data file, and the printed value appears when
    // the check fails.
    EXPECT_TRUE(lastError.contains(QStringLiteral("orvex.store: "))) << lastError.toStdString();
    EXPECT_TRUE(lastError.contains(QStringLiteral("data.orvex"))) << lastError.toStdString();
}
