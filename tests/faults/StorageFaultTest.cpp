// The data file stops taking writes while the agent is busy, then takes them again: the disk holding it
// fills up (a small tmpfs), another program holds its write lock longer than the busy time-out, it is
// moved away and brought back; or it is replaced by a copy, which takes the writes from then on. Meanwhile
// the message window shows (once), the activities wait in memory, and afterwards they are written in order,
// with nothing missing, and reach the server once each.
#include "StorageFault.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace orvex::testing::faults {
namespace {

using namespace std::chrono_literals;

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
        // The agent may be in the middle of a write of its own: wait for it, as it waits for others.
        sqlite3_busy_timeout(other_, 10000);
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

// A tmpfs of its own for the working folder, unmounted at the end; needs root (in a container, one
// allowed to mount). `missing()` names what the machine lacks.
class SmallDisk {
public:
    explicit SmallDisk(const QString& path) : path_(path) {
        QDir().mkpath(path_);
        if (::geteuid() != 0)
            missing_ = QStringLiteral("mounting a tmpfs needs root");
        else if (::mount("tmpfs", path_.toLocal8Bit().constData(), "tmpfs", 0, "size=4m,mode=0755") != 0)
            missing_ =
                QStringLiteral("a tmpfs cannot be mounted: ") + QString::fromLocal8Bit(std::strerror(errno));
        else
            mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(path_.toLocal8Bit().constData(), MNT_DETACH);
    }
    const QString& missing() const { return missing_; }

private:
    QString path_;
    bool mounted_ = false;
    QString missing_;
};

class StorageFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StorageFaultTest, ActivitiesWaitInMemoryAndArriveOnceInOrderAfterwards) {
    const FaultCase& c = GetParam();
    QTemporaryDir diskFolder;
    std::unique_ptr<SmallDisk> disk;
    if (c.needsOwnDisk) {
        disk = std::make_unique<SmallDisk>(diskFolder.filePath(QStringLiteral("work")));
        if (!disk->missing().isEmpty())
            GTEST_SKIP() << qPrintable(disk->missing());
    }
    AgentRun run(
        AgentRun::Options{.workDir = disk ? diskFolder.filePath(QStringLiteral("work")) : QString()});
    const std::unique_ptr<StorageFault> fault = c.make();
    runThroughStorageFault(run, *fault, c.writesStop);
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
