// One short working day played through the real handlers, over fakes at the ports and a real data.orvex:
// a connection check, a sign-in from the panel, focus changes, idleness, a pause, settings downloads and
// uploads with a refused and a failed one. What leaves the agent (every request as sent, the COPY dump
// at fixed moments, the rows as stored, the data file's schema) must stay the same byte for byte
// whatever the code inside is called; the expected files under expected/ were written by this test.
// ORVEX_WRITE_GOLDEN=1 writes them anew (only for a change meant to alter what leaves the agent).

#include "app/StatusPanel.h"
#include "app/startup/StartupChain.h"
#include "store/Query.h"
#include "support/TestAgent.h"
#include "sync/ActivityUpload.h"
#include "sync/ConRetry.h"
#include "sync/SettingsDownload.h"
#include "sync/SignIn.h"
#include "tracking/FocusSampler.h"
#include "tracking/InputActivity.h"
#include "tracking/MasterTick.h"
#include "ui/Diagnostics.h"
#include "ui/PauseMenu.h"
#include "ui/SignIn.h"
#include "ui/Translations.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace orvex::testing {
namespace {

const QDate kDay{2026, 12, 14};

std::int64_t wallMs(const char* hms) {
    return (QDate(1970, 1, 1).daysTo(kDay)) * 86400000LL +
           QTime::fromString(QLatin1String(hms), QStringLiteral("HH:mm:ss")).msecsSinceStartOfDay();
}

QByteArray reply(const char* code, bool withSettings) {
    QJsonObject body{{"response", code}, {"min_version_allowed", 100}};
    if (withSettings) {
        const QJsonObject settings{
            {"focus_interval", 1},    {"change_act_after", 3},    {"min_act_length", 5},
            {"inactivity_after", 40}, {"dwnl_set_interval", 300}, {"send_act_interval", 20},
            {"wait_after_error", 15}, {"rest_timeout", 7},        {"prac_cas_od", "8:30"},
            {"prac_cas_do", "9:30"},  {"cut_after_praccas", 1}};
        for (auto it = settings.begin(); it != settings.end(); ++it)
            body.insert(it.key(), it.value());
    }
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The agent as the entry wires it, its timers played on their periods by a fake event loop.
class Day {
public:
    Day() : t(options()) {
        app::Handlers& h = t.agent->handlers;
        h.InstallHook = [](app::Agent& a) { tracking::InstallHook(a); };
        h.Button3Click = sync::Button3Click;
        h.Button4Click = ui::Button4Click;
        h.ButtonGetSettingsClick = sync::ButtonGetSettingsClick;
        h.ButtonSendActClick = sync::ButtonSendActClick;
        h.Resume1Click = ui::Resume1Click;
        t.clock.ms = wallMs("08:28:00");
    }

    static tools::DataFileOptions options() {
        tools::DataFileOptions o;
        o.serverUrl = QStringLiteral("https://crm.example.test:8443");
        o.caFile = QStringLiteral("/etc/orvex-desktop-app/company-ca.pem");
        return o;
    }

    // Runs the event loop's timers until the wall clock reads `hms`: the splash timer every 10 ms while
    // enabled, the others on their periods (the sampler a quarter second after the master tick's half).
    void runTo(const char* hms) { runTo(wallMs(hms)); }
    void runTo(std::int64_t target) {
        while (t.clock.ms < target) {
            t.clock.ms += t.TimerSplash.isEnabled ? 10 : 250 - t.clock.ms % 250;
            const std::int64_t ms = t.clock.ms % 1000;
            if (t.TimerSplash.isEnabled)
                app::TimerSplashTimer(*t.agent);
            if (ms % 250 != 0)
                continue;
            if (ms == 0 && t.SekundovyTimer.isEnabled)
                tracking::SekundovyTimerTimer(*t.agent);
            if ((ms == 250 || ms == 750) && t.FocusCheckTimer.isEnabled)
                tracking::FocusCheckTimerTimer(*t.agent);
            if ((ms == 0 || ms == 500) && t.GulickovyTimer.isEnabled)
                app::GulickovyTimerTimer(*t.agent);
        }
    }

    // Someone types: a key goes down every second until the wall clock reads `hms`.
    void typeUntil(const char* hms) {
        const std::int64_t target = wallMs(hms);
        while (t.clock.ms < target) {
            t.desktop.pressKey();
            runTo(std::min(target, t.clock.ms + 1000));
        }
    }

    void focus(const char* path, const char* title) {
        t.desktop.facts = platform::ForegroundFacts{true, QString::fromUtf8(path), QString::fromUtf8(title)};
    }

    // The COPY dump, then what the user sees (under this test's own labels).
    void snapshot(const char* moment) {
        dumps += QStringLiteral("== %1\r\n").arg(QLatin1String(moment)) + ui::DebugInfoDump(*t.agent);
        const app::ScreenModel& s = t.screen();
        auto item = [](const app::MenuItem& m) {
            return m.Caption + (m.Enabled ? QStringLiteral(" enabled") : QString()) +
                   (m.Checked ? QStringLiteral(" checked") : QString());
        };
        QStringList seen{
            QStringLiteral("panels: sign-in %1, splash %2, status %3, window %4")
                .arg(s.FrameLogin1Visible)
                .arg(s.FrameSplash1Visible)
                .arg(s.FrameMonStatus1Visible)
                .arg(s.Form480Visible),
            QStringLiteral("splash: ") + s.LabelSplashStatus +
                QStringLiteral(" / %1 px").arg(s.ShapeSplashWidth),
            QStringLiteral("sign-in note: ") + s.LabelLoginNote,
            QStringLiteral("first dot %1: ").arg(s.Gulicka, 6, 16, QLatin1Char('0')) + s.LabelStatus,
            QStringLiteral("second dot %1: ").arg(s.Gulicka2, 6, 16, QLatin1Char('0')) + s.LabelOznam,
            QStringLiteral("memo: ") + s.CustomtextMemo1.join(QStringLiteral(" / ")),
            QStringLiteral("tray: ") + s.TrayIconFile,
            QStringLiteral("menu: ") + item(s.Pause2) + QStringLiteral(", ") + item(s.Pause1) +
                QStringLiteral(", ") + item(s.TimedPauseItems[0]) + QStringLiteral(", ") + item(s.Resume1),
            QStringLiteral("message window %1: ").arg(s.FormMessageVisible) + s.LabelMessage,
        };
        dumps += seen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }

    QString requests() const {
        QString text;
        for (const platform::HttpRequest& r : t.http.requests) {
            text += QStringLiteral("POST ") + QString::fromUtf8(r.url) + u'\n';
            for (const auto& [name, value] : r.headers)
                text += QString::fromUtf8(name) + QStringLiteral(": ") + QString::fromUtf8(value) + u'\n';
            text += QStringLiteral("connect %1 ms, read %2 ms, CA %3\n")
                        .arg(r.connectTimeoutMs)
                        .arg(r.readTimeoutMs)
                        .arg(r.caFile);
            text += QString::fromUtf8(r.body) + QStringLiteral("\n\n");
        }
        return text;
    }

    QString rows() {
        std::vector<store::AtRest> atRest(10, store::AtRest::Plain);
        atRest[9] = store::AtRest::SealedCredentialText;
        store::Query q(*t.db,
                       "SELECT porc, typ, start, stop, unix_start, unix_stop, sent, nazov, app_name, rest_c "
                       "FROM activities ORDER BY porc",
                       atRest);
        q.open();
        QString text;
        for (; !q.eof(); q.next()) {
            QStringList fields;
            for (int column = 0; column < 10; ++column)
                fields << q.fieldAsText(column);
            text += fields.join(QStringLiteral(" | ")) + u'\n';
        }
        return text;
    }

    QString schema() const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(t.dataFilePath()).constData(), &db, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", -1,
                           &st, nullptr);
        QString text;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int column = 0; column < 4; ++column) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
                text +=
                    QString::fromUtf8(value ? value : "") + (column < 3 ? QStringLiteral(" | ") : QString());
            }
            text += u'\n';
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return text;
    }

    TestAgent t;
    QString dumps;
    QString rowsBeforeSignOut;
};

// Compares `actual` with the expected file `name`, or writes it when asked to.
void expectGolden(const char* name, const QString& actual) {
    const QString path = QStringLiteral(ORVEX_GOLDEN_DIR "/") + QLatin1String(name);
    if (qEnvironmentVariableIsSet("ORVEX_WRITE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = in.readAll();
    if (expected == actual.toUtf8())
        return;
    const QString saved = QDir::temp().filePath(QStringLiteral("golden-") + QLatin1String(name));
    QFile out(saved);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(actual.toUtf8());
    ADD_FAILURE() << name << " differs from " << path.toStdString() << "; what this run made is in "
                  << saved.toStdString();
}

TEST(GoldenDay, WhatLeavesTheAgentStaysTheSame) {
    Day day;
    FakeHttpTransport& http = day.t.http;

    // Start-up without credentials: the connection check, then the sign-in panel.
    http.answer(200, reply("1", false));
    app::FormCreate(*day.t.agent);
    app::FormActivate(*day.t.agent);
    day.runTo("08:28:05");
    day.snapshot("sign-in panel");
    ASSERT_TRUE(day.t.screen().FrameLogin1Visible);

    // A wrong key first, then the right one.
    day.t.screen().EditCompany = QStringLiteral("ACME");
    day.t.screen().EditLogin = QStringLiteral("jana.novak");
    day.t.screen().EditOrvexKey = QStringLiteral("wrong");
    http.answer(200, reply("2", false));
    ui::FrameLogin1LoginButton1Click(*day.t.agent);
    day.runTo("08:28:10");
    day.t.screen().EditOrvexKey = QStringLiteral("k3y/+= ü");
    http.answer(200, reply("1", true));
    ui::FrameLogin1LoginButton1Click(*day.t.agent);
    day.runTo("08:28:20");
    day.snapshot("signed in");
    ASSERT_TRUE(day.t.screen().FrameMonStatus1Visible);

    // Working hours 08:30 to 09:30 from the sign-in's reply. Three programs in turn, idleness, a
    // pause and its resume, the end of the day; a refused upload and a failed one among accepted ones.
    for (int n = 0; n < 6; ++n)
        http.answer(200, reply("1", n % 3 == 0));
    http.answer(200, reply("3", false));
    http.fail(QStringLiteral("Connection refused"));
    for (int n = 0; n < 200; ++n)
        http.answer(200, reply("1", n % 5 == 0));

    day.focus("/usr/bin/gedit", "report.txt  ");
    day.typeUntil("08:31:00");
    day.focus("/usr/lib/thunderbird/thunderbird", "Inbox \u2014 \"Jana\" \U0001F4E8");
    day.typeUntil("08:31:40");
    day.snapshot("two programs");
    day.focus("/usr/bin/python3.11", "shell");
    day.typeUntil("08:32:10");
    day.runTo("08:33:00");
    day.snapshot("idle");
    day.t.desktop.pointer = platform::Point{30, 40};
    day.typeUntil("08:33:30");
    ui::TimedPauseClick(*day.t.agent, 0);
    day.runTo("08:34:00");
    day.snapshot("paused");
    ui::Resume1Click(*day.t.agent);
    day.focus("/usr/bin/gedit", "report.txt  ");
    day.typeUntil("08:36:30");
    day.runTo("08:40:00");
    day.snapshot("uploaded");
    day.runTo("09:29:00");
    day.focus("/usr/bin/xterm", "jana@desk: ~");
    day.typeUntil("09:31:00");
    day.runTo("09:33:00");
    day.snapshot("after hours");
    day.rowsBeforeSignOut = day.rows();
    ui::FrameMonStatus1SpeedButton1Click(*day.t.agent);
    day.snapshot("signed out");

    expectGolden("requests.txt", day.requests());
    expectGolden("dumps.txt", day.dumps);
    expectGolden("rows.txt", day.rowsBeforeSignOut + QStringLiteral("-- after sign-out\n") + day.rows());
    expectGolden("schema.txt", day.schema());
}

} // namespace
} // namespace orvex::testing
