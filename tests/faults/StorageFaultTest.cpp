// The data file stops taking writes while the agent is busy, then takes them again: the disk holding it
// fills up (a small tmpfs), another program holds its write lock longer than the busy time-out, it is
// moved away and brought back; or it is replaced by a copy, which takes the writes from then on. Meanwhile
// the message window shows (once), the activities wait in memory, and afterwards they are written in order,
// with nothing missing, and reach the server once each.
#include "AgentRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace orvex::testing::faults {
namespace {

using namespace std::chrono_literals;

// A fault applied to the working folder and taken back.
class StorageFault {
public:
    virtual ~StorageFault() = default;
    virtual void apply(AgentRun& run) = 0;
    virtual void undo(AgentRun& run) = 0;
};

// Fills the tmpfs the working folder is on.
class FullDisk final : public StorageFault {
public:
    void apply(AgentRun& run) override {
        QFile filler(run.workDir() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        // What is left is less than a block; take that too.
        while (filler.write("x", 1) == 1 && filler.flush()) {
        }
    }
    void undo(AgentRun& run) override {
        ASSERT_TRUE(QFile::remove(run.workDir() + QStringLiteral("/filler")));
    }
};

// Another program holds the write lock.
class HeldLock final : public StorageFault {
public:
    void apply(AgentRun& run) override {
        ASSERT_EQ(
            sqlite3_open_v2(run.dataFile().toUtf8().constData(), &other_, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other_);
    }
    void undo(AgentRun&) override {
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        other_ = nullptr;
    }

private:
    sqlite3* other_ = nullptr;
};

// The file is moved out of the folder (as a user or a backup tool might) and later put back.
class MovedAway final : public StorageFault {
public:
    void apply(AgentRun& run) override {
        ASSERT_TRUE(QFile::rename(run.dataFile(), run.folder() + QStringLiteral("/moved.orvex")));
    }
    void undo(AgentRun& run) override {
        ASSERT_TRUE(QFile::rename(run.folder() + QStringLiteral("/moved.orvex"), run.dataFile()));
    }
};

// The file is replaced by a copy of itself, as a backup restore or a sync tool does (a new file renamed
// over the old one). Writes go on into the new file at once.
class ReplacedByACopy final : public StorageFault {
public:
    void apply(AgentRun& run) override {
        // A compacted copy (VACUUM INTO), as a backup tool makes it: the same rows on other pages.
        const QString copy = run.workDir() + QStringLiteral("/copy.orvex");
        sqlite3* from = nullptr;
        ASSERT_EQ(sqlite3_open_v2(run.dataFile().toUtf8().constData(), &from, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const QByteArray vacuum = "VACUUM INTO '" + copy.toUtf8() + "'";
        EXPECT_EQ(sqlite3_exec(from, vacuum.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(from);
        sqlite3_close(from);
        sqlite3* to = nullptr;
        ASSERT_EQ(sqlite3_open(copy.toUtf8().constData(), &to), SQLITE_OK);
        sqlite3_exec(to, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_close(to);
        ASSERT_EQ(::rename(copy.toLocal8Bit().constData(), run.dataFile().toLocal8Bit().constData()), 0);
    }
    void undo(AgentRun&) override {}
};

struct FaultCase {
    const char* name;
    std::function<std::unique_ptr<StorageFault>()> make;
    bool needsOwnDisk;
    bool writesStop = true; // false: the writes go on, and no message is due
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// A tmpfs of its own for the working folder, unmounted at the end; needs root.
class SmallDisk {
public:
    explicit SmallDisk(const QString& path) : path_(path) {
        QDir().mkpath(path_);
        mounted_ = ::geteuid() == 0 &&
                   ::mount("tmpfs", path_.toLocal8Bit().constData(), "tmpfs", 0, "size=4m,mode=0755") == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(path_.toLocal8Bit().constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    QString path_;
    bool mounted_ = false;
};

class StorageFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StorageFaultTest, ActivitiesWaitInMemoryAndArriveOnceInOrderAfterwards) {
    const FaultCase& c = GetParam();
    QTemporaryDir diskFolder;
    std::unique_ptr<SmallDisk> disk;
    if (c.needsOwnDisk) {
        disk = std::make_unique<SmallDisk>(diskFolder.filePath(QStringLiteral("work")));
        if (!disk->mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    AgentRun run(
        AgentRun::Options{.workDir = disk ? diskFolder.filePath(QStringLiteral("work")) : QString()});
    const std::unique_ptr<StorageFault> fault = c.make();
    run.startAgent();
    // Busy until the first rows are written, however slow the machine.
    for (int turn = 0; turn < 10 && run.agentRows().size() < 2; ++turn)
        ASSERT_TRUE(run.busyFor(3s, 3s));
    const std::size_t before = run.agentRows().size();
    ASSERT_GT(before, 0u) << "nothing was recorded before the fault";
    EXPECT_EQ(run.visibleAgentWindows(), 1) << "a message window before the fault";

    ASSERT_NO_FATAL_FAILURE(fault->apply(run));
    ASSERT_TRUE(run.busyFor(10s, 3s)) << "the agent ended during the fault";
    EXPECT_EQ(run.visibleAgentWindows(), c.writesStop ? 2 : 1)
        << (c.writesStop ? "the message window is not shown, or shown more than once" : "a message window");
    ASSERT_NO_FATAL_FAILURE(fault->undo(run));

    ASSERT_TRUE(run.busyFor(8s, 3s));
    run.finishUploadsAndStop();

    EXPECT_EQ(integrityCheck(run.dataFile()), QStringLiteral("ok"));
    const std::vector<ActivityRow> agent = run.agentRows();
    // About one activity for each 3 s switch during and after the fault, none missing: each row begins
    // where the one before it ended.
    EXPECT_GE(agent.size(), before + 4) << "the activities of the fault were not written";
    for (std::size_t k = 1; k < agent.size(); ++k)
        EXPECT_EQ(agent[k].unixStart, agent[k - 1].unixStop) << "a gap before row #" << agent[k].id;
    expectUploadedOnce(run);
    if (::testing::Test::HasFailure())
        run.report();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StorageFaultTest,
    ::testing::Values(FaultCase{"disk_full", [] { return std::make_unique<FullDisk>(); }, true},
                      FaultCase{"lock_held", [] { return std::make_unique<HeldLock>(); }, false},
                      FaultCase{"file_moved_away", [] { return std::make_unique<MovedAway>(); }, false},
                      FaultCase{"file_replaced_by_a_copy", [] { return std::make_unique<ReplacedByACopy>(); },
                                false, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace orvex::testing::faults
