/*
 * Checks chooseWorkPlace, which picks the folder the program works in. It keeps the started-in
 * folder when that folder already holds data.orvex. Otherwise it uses a per-user folder whose
 * data.orvex is copied once from the first template found. If neither works, it stays in the
 * started-in folder with a note saying why. Each case builds folders under a QTemporaryDir, calls
 * chooseWorkPlace on the WorkPlaces from SetUp, and checks the returned directory, note and icon
 * base as well as the files left on disk.
 */
#include "entry/WorkingDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvex::entry {
namespace {

// A started-in folder, a user folder below a data home that does not exist yet, the administrator's
// template and the installed shared folder, each to be filled by a case.
class WorkingDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("started")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("etc")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("share")));
        // The user folder lies under home, which SetUp never creates, so every case starts without
        // it; the templates are listed in the order they are tried.
        places_ = {.startedIn = path("started"),
                   .userFolder = path("home/.local/share/orvex-desktop-app"),
                   .templates = {path("etc/data.orvex"), path("share/data.orvex")},
                   .sharedFolder = path("share")};
    }

    QString path(const char* name) const { return QDir(root_.path()).filePath(QLatin1String(name)); }
    // Missing parent folders are made first, so a case can put a file at any depth.
    static void write(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static QByteArray read(const QString& file) {
        QFile in(file);
        // A file that cannot be opened reads as the text (missing), so a failed comparison shows a
        // readable value.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    }
    QString userFile() const { return places_.userFolder + QStringLiteral("/data.orvex"); }

    QTemporaryDir root_;
    WorkPlaces places_;
};

TEST_F(WorkingDirectoryTest, AFolderHoldingADataFileIsKept) {
    write(path("started/data.orvex"), "here");
    write(path("etc/data.orvex"), "preset");
    // The etc template exists as well, yet the started-in folder wins because it already holds a
    // data file.
    const WorkPlace place = chooseWorkPlace(places_);
    EXPECT_EQ(place.directory, places_.startedIn);
    EXPECT_TRUE(place.note.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(places_.userFolder)) << "nothing is made for the user";
}

TEST_F(WorkingDirectoryTest, TheUsersFileIsMadeOnceFromTheFirstTemplateThereIs) {
    struct Case {
        const char* name;
        QByteArray preset, installed, expected;
    };
    const Case cases[] = {
        {"the administrator's template first", "preset", "installed", "preset"},
        {"else the installed one", {}, "installed", "installed"},
    };
    // Each pass first removes home and both templates, so the second case does not find the user
    // file that the first case made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("home")).removeRecursively();
        QFile::remove(path("etc/data.orvex"));
        QFile::remove(path("share/data.orvex"));
        // An empty preset means this case has no administrator's template at all.
        if (!c.preset.isEmpty())
            write(path("etc/data.orvex"), c.preset);
        write(path("share/data.orvex"), c.installed);

        const WorkPlace made = chooseWorkPlace(places_);
        EXPECT_EQ(made.directory, places_.userFolder);
        EXPECT_EQ(read(userFile()), c.expected);
        EXPECT_TRUE(made.note.startsWith(QStringLiteral("made ") + userFile())) << qPrintable(made.note);
        // Windows has no such modes: the user's folder there is in the profile, whose access list is the
        // user's.
        if (QSysInfo::kernelType() != QLatin1String("winnt")) {
            // Qt's permission flags are hex, so masking with 0x0777 keeps the user, group and
            // other bits. That makes 0x0700 a folder only the user may read, write and enter, and
            // 0x0600 a file only the user may read and write.
            EXPECT_EQ(QFileInfo(places_.userFolder).permissions() & 0x0777, 0x0700);
            EXPECT_EQ(QFileInfo(userFile()).permissions() & 0x0777, 0x0600);
        }
        EXPECT_EQ(QDir(places_.userFolder).entryList(QDir::Files), QStringList{QStringLiteral("data.orvex")})
            << "no part file is left";

        // The next start finds the user's file and leaves it as it is, whatever the templates say now.
        write(path("share/data.orvex"), "changed");
        // Both templates now differ from the copy, so an unchanged user file shows the copy is not
        // made again.
        write(path("etc/data.orvex"), "changed");
        const WorkPlace again = chooseWorkPlace(places_);
        EXPECT_EQ(again.directory, places_.userFolder);
        EXPECT_TRUE(again.note.isEmpty());
        EXPECT_EQ(read(userFile()), c.expected);
    }
}

TEST_F(WorkingDirectoryTest, WithoutATemplateOrAUsableFolderItStaysWhereItStartedAndSaysWhy) {
    const WorkPlace none = chooseWorkPlace(places_);
    EXPECT_EQ(none.directory, places_.startedIn);
    EXPECT_TRUE(none.note.contains(QStringLiteral("no template"))) << qPrintable(none.note);
    EXPECT_FALSE(QFileInfo::exists(places_.userFolder));

    // The data home is a file: the folder cannot be made; the note names the file and the cause.
    write(path("share/data.orvex"), "installed");
    // A plain file stands where the share folder under home should be, so the user folder cannot
    // be made even though the installed template exists.
    write(path("home/.local/share"), "a file");
    const WorkPlace blocked = chooseWorkPlace(places_);
    EXPECT_EQ(blocked.directory, places_.startedIn);
    EXPECT_TRUE(
        blocked.note.startsWith(QStringLiteral("cannot make ") + userFile() + QStringLiteral(" from ")))
        << qPrintable(blocked.note);
}

TEST_F(WorkingDirectoryTest, IconsBesideTheDataFileComeFirstThenTheInstalledOnes) {
    write(path("started/data.orvex"), "here");
    // First, with no icons folder anywhere, the started-in folder is the base. Next, an installed
    // icons folder is used. Last, an icons folder beside the data file takes precedence over it.
    EXPECT_EQ(chooseWorkPlace(places_).iconBase, places_.startedIn) << "none installed";
    ASSERT_TRUE(QDir(path("share")).mkpath(QStringLiteral("icons")));
    EXPECT_EQ(chooseWorkPlace(places_).iconBase, places_.sharedFolder);
    ASSERT_TRUE(QDir(path("started")).mkpath(QStringLiteral("icons")));
    EXPECT_EQ(chooseWorkPlace(places_).iconBase, places_.startedIn);
}

} // namespace
} // namespace orvex::entry
