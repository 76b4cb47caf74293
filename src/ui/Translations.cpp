/*
 * Loads the interface texts of one language from the data file into the screen captions and the
 * translated-text table, and fills the language selector. Button4Click chooses the language by
 * where the chain came from. Coming from the splash, it fills the selector and uses the saved user
 * language; coming from the login panel, it uses the selected entry. A failure notes the error,
 * sets Problemos and leaves SplashPhase unchanged. Success sets SplashPhase to 5 and enables
 * TimerSplash. Texts added to the dictionary later fall back to built-in English when the file
 * lacks them or holds them empty.
 */
#include "ui/Translations.h"

#include "app/ErrorNote.h"
#include "store/Statements.h"

#include <QSet>

namespace orvex::ui {
namespace {

// The texts of dot 1 while the desktop adapter cannot record, for data files made before the dictionary
// had them.
const QString kNotRecording = QStringLiteral("Not recording: this desktop cannot be read.");
// Fallback for the red memo line, used the same way kNotRecording is used for the red status line.
const QString kNotRecordingMemo =
    QStringLiteral("Nothing is recorded while the program in the foreground cannot be read on this desktop. "
                   "The note at the top says what to do; recording starts as soon as it can.");

// The texts of the user's view of the day by their dictionary keys, with the agent's own English for data
// files made before the dictionary had them.
struct AddedText {
    // Column name looked up in the dictionary row.
    const char* key;
    // Slot in state.texts that receives the text.
    app::Text text;
    // Built-in English used when the column is absent or its value is empty.
    const char* english;
};
// putAdded applies each entry in applyDictionaryRow. The your_day text also becomes the caption of
// the tray item and of the status panel link.
constexpr AddedText kYourDayTexts[] = {
    {"your_day", app::Text::your_day, "Your day"},
    {"day_start", app::Text::day_start, "Start"},
    {"day_stop", app::Text::day_stop, "Stop"},
    {"day_length", app::Text::day_length, "Length"},
    {"day_program", app::Text::day_program, "Program"},
    {"day_title", app::Text::day_title, "Title"},
    {"day_server", app::Text::day_server, "Server"},
    {"day_sent", app::Text::day_sent, "sent"},
    {"day_waiting", app::Text::day_waiting, "waiting"},
    {"day_share", app::Text::day_share, "Share"},
    {"day_total", app::Text::day_total, "Total"},
    {"day_nothing", app::Text::day_nothing, "Nothing was recorded on this day."},
};

// Returns the selected entry, or an empty string when the index is -1 or past the end. A selector
// with nothing selected therefore gives an empty language.
QString comboBox1Text(const app::ScreenModel& screen) {
    const int index = screen.ComboBox1ItemIndex;
    return index >= 0 && index < screen.ComboBox1Items.size() ? screen.ComboBox1Items.at(index) : QString();
}

// Rebuilds the selector from the languages table and selects the saved user language if it is
// listed.
void fillLanguageSelector(app::Agent& agent) {
    app::ScreenModel& screen = agent.screen;
    store::Query languages = store::sql_select_languages(agent.db);
    screen.ComboBox1Items.clear();
    // The index is reset before filling, so a saved language that matches no entry leaves nothing
    // selected.
    screen.ComboBox1ItemIndex = -1;
    while (!languages.eof()) {
        screen.ComboBox1Items << languages.fieldAsText("jazyk");
        languages.next();
    }
    for (int i = 0; i < screen.ComboBox1Items.size(); ++i) {
        // Compares case-insensitively and stops at the first match. For example, a saved "english"
        // selects the entry "English".
        if (screen.ComboBox1Items.at(i).compare(agent.state.settings.user_jazyk, Qt::CaseInsensitive) == 0) {
            screen.ComboBox1ItemIndex = i;
            break;
        }
    }
}

// Reads the dictionary row by its keys, in the order the texts are put in place; each text takes its place
// at once, so a failure part-way (a key the file lacks) leaves the texts read before it.
void applyDictionaryRow(app::Agent& agent, const store::Query& row) {
    app::MonitorState& s = agent.state;
    app::ScreenModel& screen = agent.screen;
    auto put = [&row](const char* key, QString& target) { target = row.fieldAsText(key); };
    auto putText = [&](const char* key, app::Text text) { put(key, s.texts[text]); };

    put("LabelLang", screen.LabelLang);
    put("LabelCompany", screen.LabelCompany);
    put("LabelLogin", screen.LabelLogin);
    put("LabelOrvexKey", screen.LabelOrvexKey);
    put("LoginButton1", screen.LoginButton1);
    put("LabelMonitoringNadpis", screen.LabelMonitoringNadpis);
    put("ButtonOdhlasit", screen.ButtonOdhlasit);
    put("ButtonSkryt", screen.ButtonSkryt);
    putText("preklad_g1_green", app::Text::preklad_g1_green);
    putText("preklad_g1_orange", app::Text::preklad_g1_orange);
    putText("preklad_g1_silver", app::Text::preklad_g1_silver);
    putText("preklad_g1_blue", app::Text::preklad_g1_blue);
    putText("preklad_g2_ok1", app::Text::preklad_g2_ok1);
    putText("preklad_g2_ok2", app::Text::preklad_g2_ok2);
    putText("preklad_g2_ok3", app::Text::preklad_g2_ok3);
    putText("preklad_g2_ok4", app::Text::preklad_g2_ok4);
    putText("preklad_g2_blue", app::Text::preklad_g2_blue);
    putText("preklad_g2_nok1", app::Text::preklad_g2_nok1);
    putText("preklad_g2_nok2", app::Text::preklad_g2_nok2);
    putText("preklad_g2_nok3", app::Text::preklad_g2_nok3);
    putText("preklad_g2_nok4", app::Text::preklad_g2_nok4);
    putText("preklad_g2_nok5", app::Text::preklad_g2_nok5);
    putText("preklad_g2_nok6", app::Text::preklad_g2_nok6);
    putText("preklad_g2_nok7", app::Text::preklad_g2_nok7);
    putText("preklad_g2_nok8", app::Text::preklad_g2_nok8);
    putText("preklad_g2_nok9", app::Text::preklad_g2_nok9);
    putText("preklad_g2_nok10", app::Text::preklad_g2_nok10);
    putText("preklad_g2_nok11", app::Text::preklad_g2_nok11);
    putText("preklad_g2_nok12", app::Text::preklad_g2_nok12);
    putText("preklad_memoL1_green", app::Text::preklad_memoL1_green);
    putText("preklad_memoL1_orange", app::Text::preklad_memoL1_orange);
    putText("preklad_memoL1_silver", app::Text::preklad_memoL1_silver);
    putText("preklad_memoL2_ok", app::Text::preklad_memoL2_ok);
    putText("preklad_memoL2_problem", app::Text::preklad_memoL2_problem);
    put("memo1_line3", s.tray.memo1_line3);
    putText("preklad_lastact_error", app::Text::preklad_lastact_error);
    putText("preklad_please_update", app::Text::preklad_please_update);
    put("TrayShow1", screen.TrayShow1.Caption);
    put("TrayExit1", screen.TrayExit1.Caption);
    put("Pause1", screen.Pause1.Caption);
    put("Pause2", screen.Pause2.Caption);
    put("Resume1", screen.Resume1.Caption);
    // Appends the single "pause_minutes" word to each number, so 5 and "min" give the caption "5
    // min".
    const QString minutes = row.fieldAsText("pause_minutes");
    // Indexes TimedPauseItems by the positions of kTimedPauseMinutes, so the screen must hold at
    // least that many items.
    for (std::size_t i = 0; i < app::kTimedPauseMinutes.size(); ++i)
        screen.TimedPauseItems[i].Caption =
            QString::number(app::kTimedPauseMinutes[i]) + QLatin1Char(' ') + minutes;

    // Keys added to the dictionary since the first data files were made; such a file has none.
    QSet<QString> keys;
    // Collects the column names first, so an absent added key gets the English fallback instead of
    // a failing read.
    for (int position = 0; position < row.fieldCount(); ++position)
        keys.insert(row.columnName(position));
    auto putAdded = [&](const char* key, app::Text text, const QString& english) {
        QString& target = s.texts[text];
        // A missing column and an empty value are treated the same: both end with the English
        // text.
        target = keys.contains(QLatin1String(key)) ? row.fieldAsText(key) : QString();
        if (target.isEmpty())
            target = english;
    };
    putAdded("preklad_g1_red", app::Text::preklad_g1_red, kNotRecording);
    putAdded("preklad_memoL1_red", app::Text::preklad_memoL1_red, kNotRecordingMemo);
    for (const AddedText& added : kYourDayTexts)
        putAdded(added.key, added.text, QString::fromUtf8(added.english));
    // Copied after the fallbacks run, so these captions are never left empty by an old data file.
    screen.TrayYourDay.Caption = s.texts[app::Text::your_day];
    screen.YourDayLink = s.texts[app::Text::your_day];
}

} // namespace

void Button4Click(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    agent.screen.LabelSplashStatus = QStringLiteral("Loading languages ...");
    try {
        QString language;
        // Any other changedFrom leaves the language empty, and the dictionary is then queried with
        // that empty language.
        if (s.startup.changedFrom == app::words::FrameSplash) {
            fillLanguageSelector(agent);
            language = s.settings.user_jazyk;
        } else if (s.startup.changedFrom == app::words::FrameLogin) {
            language = comboBox1Text(agent.screen);
        }
        store::Query dictionaryRow = store::sql_select_dictionary(agent.db, language);
        applyDictionaryRow(agent, dictionaryRow);
    } catch (...) {
        app::NoteError(agent, app::lcUi());
        s.startup.Problemos = true;
    }
    // Problemos is checked after the try, so a failure set earlier in the chain also stops here
    // unless the caller cleared it, as FrameLogin1ComboBox1Change does.
    if (s.startup.Problemos) {
        agent.screen.LabelSplashStatus = QStringLiteral("Problem with loading languages");
        return;
    }
    // Sets the next splash phase and re-enables TimerSplash, which drives the startup chain
    // onward.
    s.startup.SplashPhase = 5;
    agent.timers.TimerSplash.setEnabled(true);
}

void FrameLogin1ComboBox1Change(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    // Saves the pick before loading, so a failed load still keeps the new language as user_jazyk.
    s.settings.user_jazyk = comboBox1Text(agent.screen);
    // With changedFrom set to FrameLogin, Button4Click reads the selector rather than refilling
    // it.
    s.startup.changedFrom = app::words::FrameLogin;
    // A language pick is a new run of the chain: an earlier failure does not decide its outcome.
    s.startup.Problemos = false;
    Button4Click(agent);
}

} // namespace orvex::ui
