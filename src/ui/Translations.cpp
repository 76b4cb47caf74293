#include "ui/Translations.h"

#include "app/ErrorNote.h"
#include "store/Statements.h"

namespace orvex::ui {
namespace {

// The texts of dot 1 while the desktop adapter cannot record, for data files made before the dictionary
// had them.
const QString kNotRecording = QStringLiteral("Not recording: this desktop cannot be read.");
const QString kNotRecordingMemo =
    QStringLiteral("Nothing is recorded while the program in the foreground cannot be read on this desktop. "
                   "The note at the top says what to do; recording starts as soon as it can.");

// The texts of the user's view of the day, at their dictionary positions, for data files made before the
// dictionary had them.
struct AddedText {
    int position;
    app::Text text;
    const char* english;
};
constexpr AddedText kYourDayTexts[] = {
    {46, app::Text::your_day, "Your day"},
    {47, app::Text::day_start, "Start"},
    {48, app::Text::day_stop, "Stop"},
    {49, app::Text::day_length, "Length"},
    {50, app::Text::day_program, "Program"},
    {51, app::Text::day_title, "Title"},
    {52, app::Text::day_server, "Server"},
    {53, app::Text::day_sent, "sent"},
    {54, app::Text::day_waiting, "waiting"},
    {55, app::Text::day_share, "Share"},
    {56, app::Text::day_total, "Total"},
    {57, app::Text::day_nothing, "Nothing was recorded on this day."},
};

QString comboBox1Text(const app::ScreenModel& screen) {
    const int index = screen.ComboBox1ItemIndex;
    return index >= 0 && index < screen.ComboBox1Items.size() ? screen.ComboBox1Items.at(index) : QString();
}

void fillLanguageSelector(app::Agent& agent) {
    app::ScreenModel& screen = agent.screen;
    store::Query MDBQuery1 = store::sql_select_languages(agent.db);
    screen.ComboBox1Items.clear();
    screen.ComboBox1ItemIndex = -1;
    while (!MDBQuery1.eof()) {
        screen.ComboBox1Items << MDBQuery1.fieldAsText(0);
        MDBQuery1.next();
    }
    for (int i = 0; i < screen.ComboBox1Items.size(); ++i) {
        if (screen.ComboBox1Items.at(i).compare(agent.state.settings.user_jazyk, Qt::CaseInsensitive) == 0) {
            screen.ComboBox1ItemIndex = i;
            break;
        }
    }
}

// Reads the dictionary row in the order the texts are put in place; each text takes its place at once,
// so a failure part-way leaves the texts read before it.
void applyDictionaryRow(app::Agent& agent, const store::Query& row) {
    app::MonitorState& s = agent.state;
    app::ScreenModel& screen = agent.screen;
    auto put = [&row](int position, QString& target) { target = row.fieldAsText(position); };

    put(1, screen.LabelLang);
    put(2, screen.LabelCompany);
    put(3, screen.LabelLogin);
    put(4, screen.LabelOrvexKey);
    put(5, screen.LoginButton1);
    put(6, screen.LabelMonitoringNadpis);
    put(7, screen.ButtonOdhlasit);
    put(8, screen.ButtonSkryt);
    put(9, s.texts[app::Text::preklad_g1_green]);
    put(10, s.texts[app::Text::preklad_g1_orange]);
    put(11, s.texts[app::Text::preklad_g1_silver]);
    put(38, s.texts[app::Text::preklad_g1_blue]);
    put(12, s.texts[app::Text::preklad_g2_ok1]);
    put(13, s.texts[app::Text::preklad_g2_ok2]);
    put(14, s.texts[app::Text::preklad_g2_ok3]);
    put(15, s.texts[app::Text::preklad_g2_ok4]);
    put(39, s.texts[app::Text::preklad_g2_blue]);
    QString* const nok[] = {&s.texts[app::Text::preklad_g2_nok1],  &s.texts[app::Text::preklad_g2_nok2],
                            &s.texts[app::Text::preklad_g2_nok3],  &s.texts[app::Text::preklad_g2_nok4],
                            &s.texts[app::Text::preklad_g2_nok5],  &s.texts[app::Text::preklad_g2_nok6],
                            &s.texts[app::Text::preklad_g2_nok7],  &s.texts[app::Text::preklad_g2_nok8],
                            &s.texts[app::Text::preklad_g2_nok9],  &s.texts[app::Text::preklad_g2_nok10],
                            &s.texts[app::Text::preklad_g2_nok11], &s.texts[app::Text::preklad_g2_nok12]};
    for (int i = 0; i < 12; ++i)
        put(16 + i, *nok[i]);
    put(28, s.texts[app::Text::preklad_memoL1_green]);
    put(29, s.texts[app::Text::preklad_memoL1_orange]);
    put(30, s.texts[app::Text::preklad_memoL1_silver]);
    put(31, s.texts[app::Text::preklad_memoL2_ok]);
    put(32, s.texts[app::Text::preklad_memoL2_problem]);
    put(33, s.tray.memo1_line3);
    put(34, s.texts[app::Text::preklad_lastact_error]);
    put(37, s.texts[app::Text::preklad_please_update]);
    put(35, screen.TrayShow1.Caption);
    put(36, screen.TrayExit1.Caption);
    put(41, screen.Pause1.Caption);
    put(40, screen.Pause2.Caption);
    put(43, screen.Resume1.Caption);
    for (std::size_t i = 0; i < app::kTimedPauseMinutes.size(); ++i)
        screen.TimedPauseItems[i].Caption =
            QString::number(app::kTimedPauseMinutes[i]) + QLatin1Char(' ') + row.fieldAsText(42);
    // Columns added to the dictionary since the first data files were made; such a file has none.
    auto putAdded = [&row](int position, QString& target, const QString& fallback) {
        target = position < row.fieldCount() ? row.fieldAsText(position) : QString();
        if (target.isEmpty())
            target = fallback;
    };
    putAdded(44, s.texts[app::Text::preklad_g1_red], kNotRecording);
    putAdded(45, s.texts[app::Text::preklad_memoL1_red], kNotRecordingMemo);
    for (const AddedText& added : kYourDayTexts)
        putAdded(added.position, s.texts[added.text], QString::fromUtf8(added.english));
    screen.TrayYourDay.Caption = s.texts[app::Text::your_day];
    screen.YourDayLink = s.texts[app::Text::your_day];
}

} // namespace

void Button4Click(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    agent.screen.LabelSplashStatus = QStringLiteral("Loading languages ...");
    try {
        QString language;
        if (s.startup.changedFrom == app::words::FrameSplash) {
            fillLanguageSelector(agent);
            language = s.settings.user_jazyk;
        } else if (s.startup.changedFrom == app::words::FrameLogin) {
            language = comboBox1Text(agent.screen);
        }
        store::Query MDBQuery1 = store::sql_select_dictionary(agent.db, language);
        applyDictionaryRow(agent, MDBQuery1);
    } catch (...) {
        app::NoteError(agent, app::lcUi());
        s.startup.Problemos = true;
    }
    if (s.startup.Problemos) {
        agent.screen.LabelSplashStatus = QStringLiteral("Problem with loading languages");
        return;
    }
    s.startup.SplashPhase = 5;
    agent.timers.TimerSplash.setEnabled(true);
}

void FrameLogin1ComboBox1Change(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    s.settings.user_jazyk = comboBox1Text(agent.screen);
    s.startup.changedFrom = app::words::FrameLogin;
    // A language pick is a new run of the chain: an earlier failure does not decide its outcome.
    s.startup.Problemos = false;
    Button4Click(agent);
}

} // namespace orvex::ui
