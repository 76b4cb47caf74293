// Figures of the agent's own activity statements on a real data.orvex in WAL mode: sql_insert_activity,
// sql_select_next_unsent and sql_mark_sent, with 1 000 and with 1 000 000 rows in the table, all but a
// few of them uploaded. Targets: reading the next unsent row at a million rows within twice its cost at
// a thousand; an insert under 1 ms. The files are made under ORVEX_BENCH_DIR (default: the current
// folder), so that they live on the disk the agent would use rather than on a memory file system.
#include "store/Statements.h"
#include "support/Fakes.h"
#include "tools/datafile/DataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

using namespace orvex;

namespace {

constexpr int kUnsentRows = 10; // the backlog of a short outage; every other row is uploaded

void exec(store::Database& db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db.connection(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

store::ActivityRow activityRow(std::int64_t n) {
    store::ActivityRow row;
    row.start = QStringLiteral("13 Dec 2026 09:00:00");
    row.stop = QStringLiteral("13 Dec 2026 09:01:00");
    row.unix_start = 1797152400 + n * 60;
    row.unix_stop = row.unix_start + 60;
    row.nazov = QStringLiteral("Inbox (%1) - Mozilla Firefox").arg(n);
    row.app_name = QStringLiteral("firefox");
    row.kodf = QStringLiteral("DEMO");
    row.login = QStringLiteral("demo");
    row.orvexkey = QStringLiteral("demo-key");
    return row;
}

// A data file holding `rows` activities, of which the last kUnsentRows wait for the upload. The uploaded
// ones are written in one transaction by plain SQL (their sealed text is never read); the waiting ones
// go through sql_insert_activity.
class FilledDataFile {
public:
    explicit FilledDataFile(int rows) : dir_(QDir::current().filePath(QStringLiteral("bench-store-XXXXXX"))) {
        tools::DataFileOptions options;
        options.path = dir_.filePath(QStringLiteral("data.orvex"));
        tools::buildDataFile(options, secrets_);
        db = std::make_unique<store::Database>(options.path, secrets_);
        const int sent = rows - kUnsentRows;
        const std::string fill =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(sent) +
            ") INSERT INTO activities (typ, start, stop, unix_start, unix_stop, sent, nazov, app_name, "
            "rest_c) "
            "SELECT 6, '13 Dec 2026 09:00:00', '13 Dec 2026 09:01:00', 1797152400 + i * 60, 1797152460 + i * "
            "60, "
            "'13 Dec 2026 09:01:05', 'Inbox (' || i || ') - Mozilla Firefox', 'firefox', "
            "'DEMO|demo|sealed:v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' FROM n";
        exec(*db, "BEGIN");
        exec(*db, fill.c_str());
        exec(*db, "COMMIT");
        for (int i = 0; i < kUnsentRows; ++i)
            store::sql_insert_activity(*db, activityRow(sent + i));
        exec(*db, "PRAGMA wal_checkpoint(TRUNCATE)");
    }

    std::unique_ptr<store::Database> db;

private:
    QTemporaryDir dir_;
    testing::FakeSecretStore secrets_;
};

// One file per size, made once and shared by the benchmarks; each leaves kUnsentRows unsent rows.
store::Database& dataFile(int rows) {
    static std::map<int, std::unique_ptr<FilledDataFile>> files;
    auto& file = files[rows];
    if (!file)
        file = std::make_unique<FilledDataFile>(rows);
    return *file->db;
}

// The rows a benchmark inserted go again, so that every benchmark finds the same file.
void dropInsertedRows(store::Database& db) {
    const std::string drop =
        "DELETE FROM activities WHERE porc > (SELECT porc FROM activities WHERE sent = '' "
        "ORDER BY porc LIMIT 1 OFFSET " +
        std::to_string(kUnsentRows - 1) + ")";
    exec(db, drop.c_str());
}

QString nextUnsentPorc(store::Database& db) {
    store::Query query = store::sql_select_next_unsent(db);
    return query.fieldAsText(6);
}

void BM_InsertActivity(benchmark::State& state) {
    store::Database& db = dataFile(int(state.range(0)));
    const store::ActivityRow row = activityRow(state.range(0));
    for (auto _ : state)
        store::sql_insert_activity(db, row);
    dropInsertedRows(db);
}

void BM_SelectNextUnsent(benchmark::State& state) {
    store::Database& db = dataFile(int(state.range(0)));
    for (auto _ : state) {
        store::Query query = store::sql_select_next_unsent(db);
        benchmark::DoNotOptimize(query.fieldAsText(5)); // the sealed credential text, unsealed
    }
}

// The same insert with `PRAGMA synchronous = NORMAL`, which the agent does not use: a commit then
// skips the flush of the WAL to the disk, so it survives the process being killed but not a power cut.
// It shows how much of an insert is the disk's flush.
void BM_InsertActivityWithoutFlush(benchmark::State& state) {
    store::Database& db = dataFile(int(state.range(0)));
    const store::ActivityRow row = activityRow(state.range(0));
    exec(db, "PRAGMA synchronous = NORMAL");
    for (auto _ : state)
        store::sql_insert_activity(db, row);
    exec(db, "PRAGMA synchronous = FULL");
    dropInsertedRows(db);
}

// Stamps the next unsent row and takes the stamp back outside the timing, so the table keeps its shape.
void BM_MarkSent(benchmark::State& state) {
    store::Database& db = dataFile(int(state.range(0)));
    const QString porc = nextUnsentPorc(db);
    const std::string undo = "UPDATE activities SET sent = '' WHERE porc = " + porc.toStdString();
    for (auto _ : state) {
        store::sql_mark_sent(db, QStringLiteral("13 Dec 2026 10:00:00"), porc);
        state.PauseTiming();
        exec(db, undo.c_str());
        state.ResumeTiming();
    }
}

BENCHMARK(BM_InsertActivity)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_InsertActivityWithoutFlush)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SelectNextUnsent)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MarkSent)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (const QByteArray dir = qgetenv("ORVEX_BENCH_DIR"); !dir.isEmpty())
        QDir::setCurrent(QString::fromLocal8Bit(dir));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
