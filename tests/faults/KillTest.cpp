// The agent killed with SIGKILL at twenty random moments of a busy run (the focus moving every 3 s, an
// activity recorded and uploaded every few seconds), started again after each kill.
#include "AgentRun.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace orvex::testing::faults {
namespace {

using namespace std::chrono_literals;

quint32 seed() {
    const QByteArray given = qgetenv("ORVEX_FAULT_SEED");
    return given.isEmpty() ? QRandomGenerator::system()->generate() : given.toUInt();
}

TEST(KillDuringABusyRun, LosesNoRecordedRowUploadsNothingTwiceAndStartsAgain) {
    AgentRun run;
    const quint32 chosen = seed();
    QRandomGenerator random(chosen);
    std::printf("ORVEX_FAULT_SEED=%u\n", chosen);
    bool failed = false;
    run.startAgent();

    std::map<qint64, ActivityRow> recorded; // every row seen in the file, by its number
    std::set<RowKey> acceptedAtAKill;       // rows the server had and the file did not call sent
    for (int kill = 1; kill <= 20 && !failed; ++kill) {
        SCOPED_TRACE(QStringLiteral("kill %1").arg(kill).toStdString());
        if (!run.busyFor(Seconds(3.0 + random.bounded(4000) / 1000.0), Seconds(3.0))) {
            run.report();
            FAIL() << "the agent ended by itself";
        }
        for (const ActivityRow& row : run.agentRows())
            recorded[row.id] = row;
        // A random moment after the last look at the file, which may fall into an insert or an upload.
        run.waitFor([] { return false; }, Seconds(random.bounded(1000) / 1000.0));
        run.killAgent();

        EXPECT_EQ(integrityCheck(run.dataFile()), QStringLiteral("ok"));
        const std::set<RowKey> unstamped = acceptedButUnstamped(run);
        acceptedAtAKill.insert(unstamped.begin(), unstamped.end());
        std::map<qint64, ActivityRow> now;
        for (const ActivityRow& row : run.agentRows())
            now[row.id] = row;
        for (const auto& [id, row] : recorded) {
            const auto it = now.find(id);
            EXPECT_TRUE(it != now.end() && it->second.caption == row.caption &&
                        it->second.unixStart == row.unixStart && it->second.unixStop == row.unixStop &&
                        (row.sent.isEmpty() || it->second.sent == row.sent))
                << "row #" << id << " \"" << qPrintable(row.caption) << "\" changed or went missing";
        }
        failed = ::testing::Test::HasFailure();
        ASSERT_NO_THROW(run.startAgent()) << "the next start did not work";
    }

    // The last run goes on: it records, and everything reaches the server once.
    const std::size_t before = run.agentRows().size();
    ASSERT_TRUE(run.busyFor(12s, 3s));
    EXPECT_GT(run.agentRows().size(), before) << "the last start records nothing";
    run.finishUploadsAndStop();
    std::printf("%zu kills fell between the server's acceptance of a row and its stamp\n",
                acceptedAtAKill.size());
    expectUploadedOnce(run, acceptedAtAKill);
    if (::testing::Test::HasFailure())
        run.report();
}

} // namespace
} // namespace orvex::testing::faults
