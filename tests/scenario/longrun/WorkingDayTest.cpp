// A whole day on the fake clock: every master tick, every sampler step and every upload from midnight to
// midnight, with a seeded random churn of the focus, idle spells, pauses and server faults. Every focus
// span of the working hours is recorded once and uploaded once, and the agent's memory stays flat.
#include "store/Statements.h"
#include "support/HeapInUse.h"
#include "sync/ActivityUpload.h"
#include "sync/FieldEncoding.h"
#include "sync/SettingsDownload.h"
#include "tracking/FocusSampler.h"
#include "tracking/InputActivity.h"
#include "tracking/MasterTick.h"
#include "ui/PauseMenu.h"
#include "unit/tracking/MonitoringAgent.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>

namespace orvex::testing {
namespace {

constexpr std::int32_t kWorkStart = 8 * 3600;
constexpr std::int32_t kWorkEnd = 17 * 3600;

struct Uploaded {
    QString app;
    QString caption;
    qint64 start = 0;
    qint64 stop = 0;
};

// The CRM server as the agent meets it over a day: it stores each accepted activity and now and then
// fails: no connection, a status of 500, a body that is no JSON, a refusal code. A failed request stores
// nothing, so whatever arrives twice was sent twice.
class FlakyCrm final : public platform::HttpTransport {
public:
    explicit FlakyCrm(QRandomGenerator& random) : random_(random) {}

    // Answers at once, inside the call.
    void send(const platform::HttpRequest& request, Done done) override {
        platform::HttpResult result;
        try {
            result.reply = post(request);
        } catch (const platform::TransportError& error) {
            result.error = QString::fromUtf8(error.what());
        }
        done(result);
    }
    bool inFlight() const override { return false; }
    void abandon() override {}

    platform::HttpReply post(const platform::HttpRequest& request) override {
        ++requests;
        const int roll = int(random_.bounded(100));
        if (roll < 5)
            throw platform::TransportError("connection refused");
        if (roll < 8)
            return {500, "Internal Server Error"};
        if (roll < 10)
            return {200, "<html>maintenance</html>"};
        if (roll < 12)
            return {200, R"({"response":"6","min_version_allowed":100})"};
        const std::map<QByteArray, QString> fields = decode(request.body);
        const QString action = fields.at("a");
        if (action == QLatin1String("newactivity")) {
            const QStringList p = fields.at("p").split(u'|');
            uploaded.push_back(
                Uploaded{p.value(4), p.mid(5).join(u'|'), p.value(1).toLongLong(), p.value(2).toLongLong()});
            return {200, R"({"response":"1","min_version_allowed":100})"};
        }
        ++settingsDownloads;
        return {200, R"({"response":"1","min_version_allowed":100,"focus_interval":1,"change_act_after":3,)"
                     R"("min_act_length":10,"inactivity_after":300,"dwnl_set_interval":3600,)"
                     R"("send_act_interval":60,"wait_after_error":30,"rest_timeout":10,"prac_cas_od":"8:00",)"
                     R"("prac_cas_do":"17:00","cut_after_praccas":1})"};
    }

    std::vector<Uploaded> uploaded;
    int requests = 0;
    int settingsDownloads = 0;

private:
    static std::map<QByteArray, QString> decode(const QByteArray& body) {
        std::map<QByteArray, QString> fields;
        for (const QByteArray& pair : body.split('&')) {
            const qsizetype equals = pair.indexOf('=');
            QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
            value.replace("\r\n", "");
            fields[pair.left(equals)] = QString::fromUtf8(QByteArray::fromBase64(value));
        }
        return fields;
    }

    QRandomGenerator& random_;
};

// A focus span as the test made it, in seconds of the day.
struct Span {
    Program program;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

// When the user was away or had paused: spans touching these are not checked one by one.
struct Quiet {
    std::int32_t start = 0;
    std::int32_t end = 0;
};

Program program(int n, int variant) {
    static const char* const names[] = {"gedit", "thunderbird", "firefox", "xterm", "libreoffice", "code"};
    const QString name = QString::fromLatin1(names[n]);
    const QString title =
        QStringLiteral("%1 document %2 \u2014 \u017elt\u00fd k\u00f4\u0148").arg(name).arg(variant);
    return Program{QStringLiteral("/usr/bin/") + name, title, name, name + QStringLiteral(" - ") + title};
}

TEST(WorkingDay, EveryFocusSpanIsRecordedOnceAndUploadedOnceWithMemoryFlat) {
    const QByteArray given = qgetenv("ORVEX_SCENARIO_SEED");
    const quint32 seed = given.isEmpty() ? 20261214u : given.toUInt();
    QRandomGenerator random(seed);
    SCOPED_TRACE("ORVEX_SCENARIO_SEED=" + std::to_string(seed));

    MonitoringAgent t(QStringLiteral("00:00:00.000"));
    FlakyCrm crm(random);
    app::Agent agent{t.state(),
                     t.screen(),
                     app::Ports{t.clock, t.desktop, t.instance, crm, t.dialogs},
                     app::Timers{t.TimerSplash, t.FocusCheckTimer, t.SekundovyTimer, t.GulickovyTimer},
                     *t.db,
                     t.agent->handlers};
    agent.state.input.HookHandle = 0;
    tracking::InstallHook(agent); // key presses reach this agent, not the one it was copied from
    agent.handlers.ButtonSendActClick = sync::ButtonSendActClick;
    agent.handlers.ButtonGetSettingsClick = sync::ButtonGetSettingsClick;
    app::MonitorState& s = agent.state;
    s.settings.focus_interval = 1;
    s.settings.prac_cas_od = kWorkStart;
    s.settings.prac_cas_do = kWorkEnd;
    s.settings.send_act_interval = 60;
    s.settings.dwnl_set_interval = 3600;
    s.settings.wait_after_error = 30;
    s.schedule.NextSendActTime = 0;
    s.schedule.NextGetSettingsTime = 10;
    s.settings.server_url = QStringLiteral("https://crm.example");
    s.settings.thisAppVersion = 106;
    s.settings.min_version_allowed = 100;
    store::execute(*t.db, "PRAGMA synchronous = OFF"); // durability is not what this test looks at

    std::vector<Span> spans;
    std::vector<Quiet> quiet;
    int current = 0;
    spans.push_back(Span{program(0, 0), 0, 0});
    t.desktop.facts = spans.back().program.facts();
    std::int32_t nextSwitch = 30;
    std::int32_t idleUntil = -1;
    std::int32_t nextIdle = kWorkStart + 1800 + std::int32_t(random.bounded(3600));
    std::int32_t nextPause = kWorkStart + 7200 + std::int32_t(random.bounded(3600));
    std::size_t heapAt10 = 0, heapAt16 = 0, heapAt18 = 0, handlerErrors = 0;

    auto guarded = [&](auto handler) {
        try {
            handler();
        } catch (const std::exception&) {
            ++handlerErrors; // the event loop would report it and go on
        }
    };

    for (std::int32_t second = 0; second < 86400; ++second) {
        // The user: a new window now and then (sometimes only for a moment), typing while at work, idle
        // spells of 6 to 20 minutes and a few pauses of five minutes.
        if (second == nextSwitch) {
            spans.back().end = second;
            int next = int(random.bounded(5));
            next = next >= current ? next + 1 : next;
            current = next;
            spans.push_back(Span{program(next, int(random.bounded(3))), second, 0});
            t.desktop.facts = spans.back().program.facts();
            nextSwitch = second + (random.bounded(6) == 0 ? 1 + std::int32_t(random.bounded(2))
                                                          : 20 + std::int32_t(random.bounded(600)));
        }
        if (second == nextIdle) {
            idleUntil = second + 360 + std::int32_t(random.bounded(840));
            quiet.push_back(Quiet{second, idleUntil});
            nextIdle = idleUntil + 3600 + std::int32_t(random.bounded(7200));
        }
        const bool away = second < idleUntil;
        if (!away && random.bounded(3) == 0)
            t.desktop.pressKey();
        if (second == nextPause && !away) {
            guarded([&] { ui::TimedPauseClick(agent, 0); });
            quiet.push_back(Quiet{second, second + 5 * 60 + 2});
            nextPause = second + 3 * 3600 + std::int32_t(random.bounded(3600));
        }

        t.clock.ms = wallMs(QStringLiteral("00:00:00")) + qint64(second) * 1000;
        for (int step = 0; step < 2; ++step) {
            t.clock.advanceMs(250);
            if (t.FocusCheckTimer.enabled())
                guarded([&] { tracking::FocusCheckTimerTimer(agent); });
            t.clock.advanceMs(250);
        }
        t.clock.ms = wallMs(QStringLiteral("00:00:00")) + qint64(second + 1) * 1000;
        guarded([&] { tracking::SekundovyTimerTimer(agent); });

        if (second == 10 * 3600)
            heapAt10 = heapInUse();
        if (second == 16 * 3600)
            heapAt16 = heapInUse();
        if (second == 18 * 3600)
            heapAt18 = heapInUse();
    }
    spans.back().end = 86400;
    const std::size_t heapAtNight = heapInUse();

    EXPECT_EQ(handlerErrors, 0u);
    EXPECT_TRUE(s.records.unstored_activities.empty());
    const std::vector<StoredRow> rows = t.rows();
    std::printf(
        "%zu focus spans, %zu rows, %d requests (%d settings downloads); heap at 10:00 %zu, 16:00 %zu, "
        "18:00 %zu, 24:00 %zu bytes\n",
        spans.size(), rows.size(), crm.requests, crm.settingsDownloads, heapAt10, heapAt16, heapAt18,
        heapAtNight);

    // Every row uploaded once, in recording order, and stamped.
    ASSERT_EQ(crm.uploaded.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_FALSE(rows[k].sent.isEmpty());
        EXPECT_EQ(crm.uploaded[k].caption, rows[k].nazov);
        EXPECT_EQ(QString::number(crm.uploaded[k].start), rows[k].unix_start);
        EXPECT_EQ(QString::number(crm.uploaded[k].stop), rows[k].unix_stop);
        EXPECT_LE(rows[k].unix_start.toLongLong(), rows[k].unix_stop.toLongLong());
        if (k > 0) {
            EXPECT_GE(rows[k].unix_start.toLongLong(), rows[k - 1].unix_stop.toLongLong()) << "rows overlap";
        }
    }

    // Every span of at least 20 s inside the working hours, away from idle spells and pauses, is one row
    // of its own, from its start to its end (each within the sampler's second).
    const qint64 dayStart = unixAt(QStringLiteral("00:00:00"));
    int checked = 0;
    for (std::size_t i = 1; i + 1 < spans.size(); ++i) {
        const Span& span = spans[i];
        if (span.end - span.start < 20 || span.start < kWorkStart + 60 || span.end > kWorkEnd - 60)
            continue;
        const bool nearQuiet = std::any_of(quiet.begin(), quiet.end(), [&](const Quiet& q) {
            return span.start < q.end + 60 && span.end > q.start - 400;
        });
        // A neighbour of a moment's focus may begin or end at that moment's edge.
        if (nearQuiet || spans[i - 1].end - spans[i - 1].start < 20 ||
            spans[i + 1].end - spans[i + 1].start < 20)
            continue;
        ++checked;
        const auto matches = std::count_if(rows.begin(), rows.end(), [&](const StoredRow& row) {
            return row.nazov == span.program.caption &&
                   std::abs(row.unix_start.toLongLong() - (dayStart + span.start)) <= 1 &&
                   std::abs(row.unix_stop.toLongLong() - (dayStart + span.end)) <= 1;
        });
        EXPECT_EQ(matches, 1) << "span " << i << " \"" << qPrintable(span.program.caption) << "\" "
                              << span.start << ".." << span.end;
    }
    std::printf("%d spans checked one by one\n", checked);
    EXPECT_GT(checked, 20) << "too few spans to check";

    // Memory: what the working hours add is the database's cache; after them the heap stays where it is.
    EXPECT_LT(heapAt16 > heapAt10 ? heapAt16 - heapAt10 : 0, std::size_t(2) << 20);
    EXPECT_LT(heapAtNight > heapAt18 ? heapAtNight - heapAt18 : 0, std::size_t(256) << 10);
}

} // namespace
} // namespace orvex::testing
