#pragma once

#include "app/Now.h"
#include "app/startup/StartupChain.h"
#include "store/Query.h"
#include "support/TestAgent.h"
#include "tracking/InputActivity.h"
#include "ui/PauseMenu.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <ostream>
#include <vector>

namespace orvex::testing {

// The day the monitoring tests play on.
inline const QDate kTestDay{2026, 12, 14};

// Wall-clock milliseconds of "HH:MM:SS" or "HH:MM:SS.zzz" on the test day; a leading "+1 " names the
// day after.
inline std::int64_t wallMs(const QString& text) {
    int day = 0;
    QString time = text;
    if (time.startsWith(QLatin1String("+1 "))) {
        day = 1;
        time = time.mid(3);
    }
    const QTime parsed = QTime::fromString(time, time.contains(u'.') ? QStringLiteral("HH:mm:ss.zzz")
                                                                     : QStringLiteral("HH:mm:ss"));
    return (QDate(1970, 1, 1).daysTo(kTestDay) + day) * 86400000LL + parsed.msecsSinceStartOfDay();
}

inline std::int64_t unixAt(const QString& text) {
    return wallMs(text) / 1000;
}

inline std::int32_t secondOfDay(const char* hms) {
    return QTime::fromString(QLatin1String(hms), QStringLiteral("HH:mm:ss")).msecsSinceStartOfDay() / 1000;
}

// A row of `activities` as text, column by column.
struct StoredRow {
    QString typ, start, stop, unix_start, unix_stop, sent, nazov, app_name, rest_c;
    friend bool operator==(const StoredRow&, const StoredRow&) = default;
};

inline void PrintTo(const StoredRow& row, std::ostream* os) {
    *os << "\n  {"
        << QStringList{row.typ,  row.start, row.stop,     row.unix_start, row.unix_stop,
                       row.sent, row.nazov, row.app_name, row.rest_c}
               .join(QStringLiteral(" | "))
               .toStdString()
        << "}";
}

// A program in the foreground, as the desktop tells it.
struct Program {
    QString path;
    QString title;
    QString name;    // what the capture rules make of it
    QString caption; //
    platform::ForegroundFacts facts() const { return {true, path, title}; }
};

inline const Program kEditor{QStringLiteral("/usr/bin/gedit"), QStringLiteral("report.txt  "),
                             QStringLiteral("gedit"), QStringLiteral("gedit - report.txt")};
inline const Program kMail{QStringLiteral("/usr/lib/thunderbird/thunderbird"),
                           QStringLiteral("Inbox \u2014 \"Jana\" \U0001F4E8"), QStringLiteral("thunderbird"),
                           QStringLiteral("thunderbird - Inbox \u2014 \"Jana\" \U0001F4E8")};
inline const Program kShell{QStringLiteral("/usr/bin/python3.11"), QStringLiteral("shell"),
                            QStringLiteral("python3.11"), QStringLiteral("python3.11 - shell")};

// An agent whose main window was created and activated at `startTime`, signed in, with its texts and
// settings loaded and the master tick running: monitoring starts with the next tick.
class MonitoringAgent : public TestAgent {
public:
    static inline const QString kCompany = QStringLiteral("ACME");
    static inline const QString kLogin = QStringLiteral("jana");
    static inline const QString kKey = QStringLiteral("k3y-secret");

    explicit MonitoringAgent(const QString& startTime = QStringLiteral("08:59:59.500")) {
        clock.ms = wallMs(startTime);
        agent->handlers.InstallHook = [](app::Agent& a) { tracking::InstallHook(a); };
        agent->handlers.Resume1Click = ui::Resume1Click;
        app::FormCreate(*agent);
        app::FormActivate(*agent);
        app::MonitorState& s = state();
        s.settings.change_act_after = 3;
        s.settings.min_act_length = 10;
        s.settings.inactivity_after = 300;
        s.settings.rest_timeout = 10;
        s.settings.prac_cas_od = secondOfDay("08:00:00");
        s.settings.prac_cas_do = secondOfDay("17:00:00");
        s.settings.cut_after_praccas = 1;
        s.schedule.NextGetSettingsTime = 86399; // no request is due unless a test says so
        s.schedule.NextSendActTime = 86399;
        s.credentials.kodf = kCompany;
        s.credentials.login = kLogin;
        s.credentials.orvexkey = kKey;
        s.texts[app::Text::preklad_g1_green] = QStringLiteral("Monitoring");
        s.texts[app::Text::preklad_g1_orange] = QStringLiteral("Inactive");
        s.texts[app::Text::preklad_g1_silver] = QStringLiteral("Outside working hours");
        s.texts[app::Text::preklad_g1_blue] = QStringLiteral("Paused");
        s.texts[app::Text::preklad_g2_blue] = QStringLiteral("Monitoring is paused");
        s.texts[app::Text::preklad_g2_ok1] = QStringLiteral("All well");
        s.texts[app::Text::preklad_memoL1_green] = QStringLiteral("memo: monitoring");
        s.texts[app::Text::preklad_memoL1_orange] = QStringLiteral("memo: inactive");
        s.texts[app::Text::preklad_memoL1_silver] = QStringLiteral("memo: off hours");
        s.texts[app::Text::preklad_g1_red] = QStringLiteral("Not recording");
        s.texts[app::Text::preklad_memoL1_red] = QStringLiteral("memo: not recording");
        s.texts[app::Text::preklad_lastact_error] = QStringLiteral("The last activity could not be saved.");
        screen().Pause1.Enabled = true;
        screen().Pause2.Enabled = true;
        SekundovyTimer.setEnabled(true);
    }

    QString credentialText() const { return kCompany + u'|' + kLogin + u'|' + kKey; }

    // The row a program makes from `start` to `stop` ("HH:MM:SS" on the test day), as stored.
    StoredRow expectedRow(const Program& program, const QString& start, const QString& stop) const {
        return StoredRow{QStringLiteral("6"),
                         dateTimeText(start),
                         dateTimeText(stop),
                         QString::number(unixAt(start)),
                         QString::number(unixAt(stop)),
                         QString(),
                         program.caption,
                         program.name,
                         credentialText()};
    }

    // Every row of `activities`, oldest first, read from the file.
    std::vector<StoredRow> rows() {
        std::vector<store::AtRest> atRest(9, store::AtRest::Plain);
        atRest[8] = store::AtRest::SealedCredentialText;
        store::Query query(*db,
                           "SELECT typ, start, stop, unix_start, unix_stop, sent, nazov, app_name, rest_c "
                           "FROM activities ORDER BY porc",
                           atRest);
        query.open();
        std::vector<StoredRow> result;
        for (; !query.eof(); query.next())
            result.push_back(StoredRow{query.fieldAsText(0), query.fieldAsText(1), query.fieldAsText(2),
                                       query.fieldAsText(3), query.fieldAsText(4), query.fieldAsText(5),
                                       query.fieldAsText(6), query.fieldAsText(7), query.fieldAsText(8)});
        return result;
    }

private:
    // The date-time text of the C locale the tests run in: short date, a blank, the long time.
    static QString dateTimeText(const QString& time) {
        if (time.startsWith(QLatin1String("+1 ")))
            return QStringLiteral("15 Dec 2026 ") + time.mid(3);
        return QStringLiteral("14 Dec 2026 ") + time;
    }
};

} // namespace orvex::testing
