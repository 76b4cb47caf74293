// The disk holding the working folder turns read-only under the busy agent, as ext4 does on an error
// (errors=remount-ro): every write through the open files fails from then on. An administrator repairs the
// disk and mounts it again at the same folder. Meanwhile the message window shows once and the activities
// wait in memory; afterwards the agent finds its file on the disk mounted anew, writes them in order with
// nothing missing, and they reach the server once each. Needs root, a free loop device and a writable
// /sys; skipped, naming what is missing, without them.
#include "StorageFault.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orvex::testing::faults {
namespace {

using namespace std::chrono_literals;

int runCommand(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        if (output != nullptr)
            *output = process.errorString();
        return -1;
    }
    if (output != nullptr)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// An ext4 file system in an image file, loop-mounted at a folder; unmounted at the end. As a fault, it
// turns read-only and is mounted again after a check. `missing()` names what the machine lacks for that.
class Ext4Disk final : public StorageFault {
public:
    explicit Ext4Disk(const QString& folder) : folder_(folder) {
        QDir().mkpath(workDir());
        missing_ = prepare();
    }
    ~Ext4Disk() override {
        if (mounted_)
            runCommand(QStringLiteral("umount"), {QStringLiteral("-l"), workDir()});
    }
    // Empty when the disk is mounted and its errors can be raised; else what the machine lacks.
    const QString& missing() const { return missing_; }
    QString workDir() const { return folder_ + QStringLiteral("/work"); }

    // A file system error, as the kernel meets one on a failing disk: ext4 turns the mount read-only.
    void apply(AgentRun&) override {
        QFile trigger(triggerPath());
        ASSERT_TRUE(trigger.open(QIODevice::WriteOnly)) << qPrintable(trigger.fileName());
        trigger.write("fault test\n");
        trigger.close();
        QFile probe(workDir() + QStringLiteral("/probe"));
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the disk still takes writes";
    }

    // What an administrator does: the broken mount taken away (the agent still holds its files there), the
    // disk checked and mounted again at the same folder. The check runs on a copy of the image, which
    // stands for the disk after a reboot: the kernel keeps the failed file system while files are open.
    void undo(AgentRun&) override {
        ASSERT_EQ(runCommand(QStringLiteral("umount"), {QStringLiteral("-l"), workDir()}), 0);
        ASSERT_TRUE(QFile::copy(imagePath(1), imagePath(2)));
        QString said;
        const int fsck = runCommand(QStringLiteral("e2fsck"), {QStringLiteral("-fy"), imagePath(2)}, &said);
        ASSERT_TRUE(fsck == 0 || fsck == 1) << qPrintable(said);
        mounted_ = mount(2);
        ASSERT_TRUE(mounted_);
    }

private:
    QString prepare() {
        if (::geteuid() != 0)
            return QStringLiteral("mounting a disk image needs root");
        QFile image(imagePath(1));
        if (!image.open(QIODevice::WriteOnly) || !image.resize(32 * 1024 * 1024))
            return QStringLiteral("no room for a 32 MB disk image in ") + folder_;
        image.close();
        QString said;
        if (runCommand(QStringLiteral("mkfs.ext4"),
                       {QStringLiteral("-q"), QStringLiteral("-F"), imagePath(1)}, &said) != 0)
            return QStringLiteral("mkfs.ext4 cannot make a file system: ") + said;
        if (!mount(1, &said))
            return QStringLiteral("the image cannot be mounted on a loop device: ") + said;
        mounted_ = true;
        // The kernel's file system error is raised through sysfs, which containers often mount read-only.
        const QString trigger = triggerPath();
        if (::access(QFile::encodeName(trigger).constData(), W_OK) != 0)
            return trigger + QStringLiteral(" cannot be written (") +
                   QString::fromLocal8Bit(std::strerror(errno)) +
                   QStringLiteral("), so no file system error can be raised");
        return {};
    }

    // The sysfs file that raises an error on the mounted file system, as the kernel does on a failing disk.
    QString triggerPath() const {
        QString device;
        runCommand(QStringLiteral("findmnt"),
                   {QStringLiteral("-n"), QStringLiteral("-o"), QStringLiteral("SOURCE"), workDir()},
                   &device);
        return QStringLiteral("/sys/fs/ext4/%1/trigger_fs_error").arg(device.section(u'/', -1));
    }
    QString imagePath(int copy) const { return folder_ + QStringLiteral("/disk%1.img").arg(copy); }
    bool mount(int copy, QString* said = nullptr) {
        return runCommand(QStringLiteral("mount"),
                          {QStringLiteral("-o"), QStringLiteral("loop,errors=remount-ro"), imagePath(copy),
                           workDir()},
                          said) == 0;
    }

    QString folder_;
    bool mounted_ = false;
    QString missing_;
};

TEST(ReadOnlyDisk, ActivitiesWaitInMemoryAndArriveOnceInOrderAfterTheDiskIsMountedAgain) {
    QTemporaryDir folder;
    Ext4Disk disk(folder.path());
    if (!disk.missing().isEmpty())
        GTEST_SKIP() << qPrintable(disk.missing());
    AgentRun run(AgentRun::Options{.workDir = disk.workDir()});
    runThroughStorageFault(run, disk, true);
    if (::testing::Test::HasFailure())
        run.report();
}

} // namespace
} // namespace orvex::testing::faults
