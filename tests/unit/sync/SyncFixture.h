#pragma once

#include "app/Now.h"
#include "store/Query.h"
#include "store/Statements.h"
#include "support/TestAgent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace orvex::sync::testing {

using orvex::testing::ManualTimer;
using orvex::testing::TestAgent;

inline const QString kBefore = QStringLiteral("(notice before)");

// A JSON reply with the result code, min_version_allowed 100 and, unless `withSettings` is false, a
// full set of settings; `changes` replace or add fields ("-name" removes one).
inline QByteArray replyBody(const QJsonValue& code, const QJsonObject& changes = {},
                            bool withSettings = true) {
    QJsonObject reply{{"response", code}, {"min_version_allowed", 100}};
    if (withSettings) {
        const QJsonObject settings{
            {"focus_interval", 2},     {"change_act_after", 4},    {"min_act_length", 6},
            {"inactivity_after", 120}, {"dwnl_set_interval", 900}, {"send_act_interval", 45},
            {"wait_after_error", 20},  {"rest_timeout", 7},        {"prac_cas_od", "8:30"},
            {"prac_cas_do", "17:45"},  {"cut_after_praccas", 1}};
        for (auto it = settings.begin(); it != settings.end(); ++it)
            reply.insert(it.key(), it.value());
    }
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.key().startsWith(QLatin1Char('-')))
            reply.remove(it.key().mid(1));
        else
            reply.insert(it.key(), it.value());
    }
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The monitor state after a sign-in as DEMO/demo: settings as read from the data file, the version
// lowered by an earlier reply, the translated texts of the server line set to their own names.
inline void prepareSignedInState(app::MonitorState& s) {
    s.credentials.kodf = QStringLiteral("DEMO");
    s.credentials.login = QStringLiteral("demo");
    s.credentials.orvexkey = QStringLiteral("demo-key");
    s.settings.server_url = QStringLiteral("https://127.0.0.1:8443");
    s.settings.thisAppVersion = 106;
    s.settings.min_version_allowed = 99;
    s.settings.focus_interval = 1;
    s.settings.change_act_after = 3;
    s.settings.min_act_length = 10;
    s.settings.inactivity_after = 300;
    s.settings.dwnl_set_interval = 600;
    s.settings.send_act_interval = 60;
    s.settings.wait_after_error = 30;
    s.settings.rest_timeout = 5;
    s.settings.prac_cas_od = 28800;
    s.settings.prac_cas_do = 61200;
    s.settings.user_jazyk = QStringLiteral("English");
    s.schedule.sendingChannelIsFree = true;
    s.startup.SplashPhase = 3;
    s.startup.dalsiFrame = app::words::FrameMonStatus;
    for (auto [text, name] : {std::pair{&s.texts[app::Text::preklad_g2_ok2], "ok2"},
                              {&s.texts[app::Text::preklad_g2_ok3], "ok3"},
                              {&s.texts[app::Text::preklad_g2_ok4], "ok4"},
                              {&s.texts[app::Text::preklad_memoL2_ok], "memo-ok"},
                              {&s.texts[app::Text::preklad_memoL2_problem], "memo-problem"},
                              {&s.texts[app::Text::preklad_please_update], "please-update"}})
        *text = QString::fromLatin1(name);
    QString* nok[] = {&s.texts[app::Text::preklad_g2_nok1],  &s.texts[app::Text::preklad_g2_nok2],
                      &s.texts[app::Text::preklad_g2_nok3],  &s.texts[app::Text::preklad_g2_nok4],
                      &s.texts[app::Text::preklad_g2_nok5],  &s.texts[app::Text::preklad_g2_nok6],
                      &s.texts[app::Text::preklad_g2_nok7],  &s.texts[app::Text::preklad_g2_nok8],
                      &s.texts[app::Text::preklad_g2_nok9],  &s.texts[app::Text::preklad_g2_nok10],
                      &s.texts[app::Text::preklad_g2_nok11], &s.texts[app::Text::preklad_g2_nok12]};
    for (int i = 0; i < 12; ++i)
        *nok[i] = QStringLiteral("nok%1").arg(i + 1);
}

// Records an activity of one minute, the n-th of the test, under the given credentials.
inline void addActivity(store::Database& db, int n, const QString& caption,
                        const QString& kodf = QStringLiteral("DEMO"),
                        const QString& login = QStringLiteral("demo"),
                        const QString& key = QStringLiteral("demo-key")) {
    store::ActivityRow row;
    row.start = QStringLiteral("13 Dec 2026 09:00:00");
    row.stop = QStringLiteral("13 Dec 2026 09:01:00");
    row.unix_start = 1797152400 + n * 60;
    row.unix_stop = row.unix_start + 60;
    row.nazov = caption;
    row.app_name = QStringLiteral("firefox");
    row.kodf = kodf;
    row.login = login;
    row.orvexkey = key;
    store::sql_insert_activity(db, row);
}

// `sent` of every row, in recording order.
inline QStringList sentColumn(store::Database& db) {
    QStringList sent;
    store::Query query(db, "SELECT sent FROM activities ORDER BY porc");
    query.open();
    for (; !query.eof(); query.next())
        sent << query.fieldAsText(0);
    return sent;
}

// An agent over fakes and a fresh data file in the signed-in state, with the clock at 2026-12-13
// 10:00:00, the notice line set to kBefore and the retry timer wired.
class SyncFixture : public ::testing::Test {
protected:
    SyncFixture() {
        prepareSignedInState(t.state());
        t.screen().LabelOznam = kBefore;
        t.agent->timers.ConRetryTimer = &retryTimer;
        setClock(10, 0, 0);
    }

    app::Agent& agent() { return *t.agent; }
    app::MonitorState& state() { return t.state(); }

    // Sets the wall clock on 2026-12-13 and the master tick's second of the day with it.
    void setClock(int hour, int minute, int second, int day = 13) {
        t.clock.set(2026, 12, day, hour, minute, second);
        state().schedule.secNow = app::SecondOfDayNow(agent());
    }

    void addActivity(const QString& caption, const QString& kodf = QStringLiteral("DEMO"),
                     const QString& login = QStringLiteral("demo"),
                     const QString& key = QStringLiteral("demo-key")) {
        testing::addActivity(*t.db, rows_++, caption, kodf, login, key);
    }
    QStringList sentColumn() { return testing::sentColumn(*t.db); }

    void execSql(const char* sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(t.db->connection(), sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    }

    TestAgent t;
    ManualTimer retryTimer;
    int rows_ = 0;
};

} // namespace orvex::sync::testing
