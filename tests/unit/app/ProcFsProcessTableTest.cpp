#include "platform/linux/ProcFsProcessTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvex::platform::linux_proc::ProcFsProcessTable;

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(ProcFsProcessTable, ReadsImageNamesFromExeLinkCommandLineOrComm) {
    QTemporaryDir root;
    QDir dir(root.path());
    dir.mkpath(QStringLiteral("10"));
    QFile::link(QStringLiteral("/usr/bin/orvex-desktop-app"), root.filePath(QStringLiteral("10/exe")));
    dir.mkpath(QStringLiteral("11"));
    writeFile(root.filePath(QStringLiteral("11/cmdline")),
              QByteArray("/opt/x/Orvex-Desktop-App\0--flag\0", 33));
    dir.mkpath(QStringLiteral("12"));
    writeFile(root.filePath(QStringLiteral("12/comm")), "kworker\n");
    dir.mkpath(QStringLiteral("self"));
    dir.mkpath(QStringLiteral("13")); // a process that went away: nothing readable

    ProcFsProcessTable table(root.path());
    auto entries = table.snapshot();
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.pid < b.pid; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].imageName, QStringLiteral("orvex-desktop-app"));
    EXPECT_EQ(entries[1].imageName, QStringLiteral("Orvex-Desktop-App"));
    EXPECT_EQ(entries[2].imageName, QStringLiteral("kworker"));
}

TEST(ProcFsProcessTable, RealProcFindsThisTestProcess) {
    ProcFsProcessTable table;
    const auto entries = table.snapshot();
    const auto self =
        std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.pid == table.selfPid(); });
    ASSERT_NE(self, entries.end());
    EXPECT_EQ(self->imageName, QStringLiteral("unit_platform_tests"));
}

TEST(ProcFsProcessTable, MissingTableRaises) {
    ProcFsProcessTable table(QStringLiteral("/nonexistent-proc-root"));
    EXPECT_THROW(table.snapshot(), std::runtime_error);
}
