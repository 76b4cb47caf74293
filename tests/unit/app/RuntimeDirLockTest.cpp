// One copy of the agent for each user's session: the lock in the runtime directory, with real files.

#include "platform/linux/RuntimeDirLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using orvex::platform::linux_session::RuntimeDirLock;

namespace {

TEST(RuntimeDirLock, ASecondCopyOfTheSameSessionIsRefusedUntilTheFirstEnds) {
    QTemporaryDir runtime;
    std::optional<RuntimeDirLock> first(std::in_place, runtime.path(), QStringLiteral(":0"));
    ASSERT_TRUE(first->claim());
    EXPECT_TRUE(first->claim()) << "claiming again keeps the claim";

    RuntimeDirLock sameScreen(runtime.path(), QStringLiteral(":0.0"));
    EXPECT_FALSE(sameScreen.claim());

    first.reset(); // the process ends, however it ends: the kernel drops the lock
    RuntimeDirLock next(runtime.path(), QStringLiteral(":0"));
    EXPECT_TRUE(next.claim());
}

TEST(RuntimeDirLock, OtherUsersAndOtherSessionsRunTheirOwnCopies) {
    QTemporaryDir userA;
    QTemporaryDir userB;
    RuntimeDirLock a(userA.path(), QStringLiteral(":0"));
    RuntimeDirLock b(userB.path(), QStringLiteral(":0"));
    RuntimeDirLock remote(userA.path(), QStringLiteral("localhost:10.0"));
    RuntimeDirLock wayland(userA.path(), QStringLiteral("wayland-1"));
    EXPECT_TRUE(a.claim());
    EXPECT_TRUE(b.claim());
    EXPECT_TRUE(remote.claim());
    EXPECT_TRUE(wayland.claim());
    EXPECT_NE(a.lockFilePath(), remote.lockFilePath());
}

TEST(RuntimeDirLock, WithoutARuntimeDirectoryTheClaimFailsClearly) {
    QTemporaryDir runtime;
    RuntimeDirLock missing(runtime.filePath(QStringLiteral("gone")), QStringLiteral(":0"));
    EXPECT_THROW(missing.claim(), std::runtime_error);

    // A display name cannot lead the lock file out of the runtime directory.
    RuntimeDirLock odd(runtime.path(), QStringLiteral("../../:0"));
    EXPECT_TRUE(odd.lockFilePath().startsWith(runtime.path() + QStringLiteral("/orvex-desktop-app-")));
    EXPECT_FALSE(odd.lockFilePath().mid(runtime.path().size() + 1).contains(u'/'));
    EXPECT_TRUE(odd.claim());
}

} // namespace
