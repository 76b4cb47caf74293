#include "platform/linux/ProcFsProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <unistd.h>

namespace orvex::platform::linux_proc {
namespace {

QString baseName(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The executable's file name: from the exe link where it may be read, else from the first word of
// the command line (processes of other users), else from the short name the kernel keeps.
QString imageNameOf(const QString& processDir) {
    QString exe = QFileInfo(processDir + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty()) {
        if (exe.endsWith(QStringLiteral(" (deleted)")))
            exe.chop(10);
        return baseName(exe);
    }
    QFile cmdline(processDir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray argv0 = cmdline.read(4096).split('\0').value(0);
        if (!argv0.isEmpty())
            return baseName(QString::fromLocal8Bit(argv0));
    }
    QFile comm(processDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return {};
}

} // namespace

ProcFsProcessTable::ProcFsProcessTable(QString procRoot) : procRoot_(std::move(procRoot)) {}

std::vector<ProcessEntry> ProcFsProcessTable::snapshot() {
    QDir root(procRoot_);
    if (!root.exists())
        throw std::runtime_error("The process table cannot be read: " + procRoot_.toStdString());
    std::vector<ProcessEntry> entries;
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString image = imageNameOf(root.filePath(name));
        if (!image.isEmpty())
            entries.push_back(ProcessEntry{pid, image});
    }
    return entries;
}

std::int64_t ProcFsProcessTable::selfPid() const {
    return ::getpid();
}

} // namespace orvex::platform::linux_proc
