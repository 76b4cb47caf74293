// The agent's life beside the data file: a machine suspended mid-run (SIGSTOP and SIGCONT stand in), the
// icons/ folder missing, and a damaged data file at start.
#include "AgentRun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace orvex::testing::faults {
namespace {

using namespace std::chrono_literals;

// The stall check stands in for the length of a suspend: any stop longer than the request time-out plus
// 3 s (6 s here) is one, so 12 s of SIGSTOP behave as ten minutes would, in a CI-sized run.
TEST(Suspend, TheSuspendedTimeIsInNoRowAndTheRowsStayInOrder) {
    AgentRun run;
    run.startAgent();
    ASSERT_TRUE(run.busyFor(8s, 3s));
    const double stoppedAt = run.clock().now();
    ASSERT_EQ(::kill(pid_t(run.agentPid()), SIGSTOP), 0);
    run.waitFor([] { return false; }, 12s);
    ASSERT_EQ(::kill(pid_t(run.agentPid()), SIGCONT), 0);
    const double continuedAt = run.clock().now();
    ASSERT_TRUE(run.busyFor(9s, 3s));
    run.finishUploadsAndStop();

    const std::vector<ActivityRow> rows = run.agentRows();
    EXPECT_GE(rows.size(), 4u);
    for (const ActivityRow& row : rows)
        EXPECT_FALSE(row.unixStart < qint64(stoppedAt) + 2 && row.unixStop > qint64(continuedAt) - 2)
            << "row #" << row.id << " " << row.unixStart << ".." << row.unixStop << " spans the suspend "
            << qint64(stoppedAt) << ".." << qint64(continuedAt);
    expectUploadedOnce(run);
    if (::testing::Test::HasFailure())
        run.report();
}

TEST(MissingIcons, TheAgentSaysSoAndRecordsAndUploadsAsEver) {
    AgentRun run(AgentRun::Options{.workDir = {}, .icons = false});
    run.startAgent();
    ASSERT_TRUE(run.busyFor(12s, 3s)) << "the agent ended";
    EXPECT_TRUE(run.agentOutput().contains(QStringLiteral("icons/"))) << "no word about the missing icons";
    run.finishUploadsAndStop();
    EXPECT_GE(run.agentRows().size(), 3u);
    expectUploadedOnce(run);
    if (::testing::Test::HasFailure())
        run.report();
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray("no file");
}

void alter(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void overwrite(const QString& path, qint64 offset, const QByteArray& bytes, bool truncate) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (truncate) {
        ASSERT_TRUE(file.resize(offset));
        return;
    }
    ASSERT_TRUE(file.seek(offset));
    file.write(bytes);
}

struct Damage {
    const char* name;
    std::function<void(const QString& path)> apply;
    const char* said; // what the splash panel names, after the failing step's text
};

// Each damaged file in turn: the agent starts, stays up on its splash panel, which names the damage (the
// agent's output repeats the splash line), does not sign in with what it could not read, and leaves the
// file byte for byte as it was.
TEST(DamagedDataFile, TheAgentStaysUpAndOverwritesNothing) {
    AgentRun run;
    const QString pristine = run.folder() + QStringLiteral("/pristine.orvex");
    ASSERT_TRUE(QFile::copy(run.dataFile(), pristine));
    QRandomGenerator random(7);
    QByteArray noise(3 * 4096, '\0');
    for (char& byte : noise)
        byte = char(random.bounded(256));
    const Damage damages[] = {
        {"truncated to two pages", [](const QString& path) { overwrite(path, 8192, {}, true); },
         "data.orvex is cut short"},
        {"random bytes in pages 2 to 4", [&](const QString& path) { overwrite(path, 4096, noise, false); },
         "data.orvex has damaged pages"},
        {"the settings table missing", [](const QString& path) { alter(path, "DROP TABLE settings"); },
         "data.orvex has no table settings"},
        {"a word in an integer column",
         [](const QString& path) { alter(path, "UPDATE settings SET focus_interval = 'often'"); },
         "focus_interval is not a number"},
        {"an older schema without the server columns",
         [](const QString& path) {
             alter(path,
                   "ALTER TABLE settings DROP COLUMN ca_file; ALTER TABLE settings DROP COLUMN server_url");
         },
         "data.orvex is from an older version"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QFile::remove(run.dataFile());
        ASSERT_TRUE(QFile::copy(pristine, run.dataFile()));
        QFile::setPermissions(run.dataFile(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_NO_FATAL_FAILURE(damage.apply(run.dataFile()));
        const QByteArray before = fileHash(run.dataFile());
        const int signIns = run.signIns();

        ASSERT_NO_THROW(run.launchAgent());
        run.waitFor([] { return false; }, 4s);
        EXPECT_TRUE(run.agentRunning()) << "the agent ended:\n" << qPrintable(run.agentOutput());
        EXPECT_TRUE(run.agentOutput().contains(QStringLiteral("Problem with loading ")) &&
                    run.agentOutput().contains(QStringLiteral(": %1 (").arg(QLatin1String(damage.said))))
            << "the splash line does not name the damage:\n"
            << qPrintable(run.agentOutput());
        EXPECT_EQ(run.signIns(), signIns) << "the agent signed in on a damaged file";
        EXPECT_EQ(run.stopAgent(), 0);
        EXPECT_EQ(fileHash(run.dataFile()), before) << "the damaged file was written";
        EXPECT_FALSE(QFile::exists(run.dataFile() + QStringLiteral("-wal")) &&
                     QFile(run.dataFile() + QStringLiteral("-wal")).size() > 0)
            << "changes wait in the WAL";
    }
    if (::testing::Test::HasFailure())
        run.report();
}

} // namespace
} // namespace orvex::testing::faults
