#pragma once

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <chrono>

namespace orvex::testing::wayland {

using testing::ChildProcess;

// A private runtime folder that belongs to the unprivileged test user alone, as a log-in session's does,
// and programs run as that user in it (compositors refuse to run as root or misbehave). The user and the
// packages come from scripts/setup-wayland-tests.sh, run once per test program.
class TestUserRuntime {
public:
    explicit TestUserRuntime(const QString& namePrefix);

    // False (with the reason in `failure()`) when the setup, the user or the folder failed.
    bool ready() const { return failure_.isEmpty(); }
    const QByteArray& failure() const { return failure_; }
    QByteArray path() const;
    QString filePath(const QString& name) const;
    // Hands a file or folder made by the test to the test user.
    bool giveToUser(const QByteArray& path) const;

    // Starts a program as the test user with HOME and XDG_RUNTIME_DIR in this folder and `environment`.
    ChildProcess spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                       const QList<QByteArray>& environment, bool captureOutput = false) const;
    // Runs a program as the test user to its end; its exit status, -1 on time-out.
    int run(const QByteArray& program, const QList<QByteArray>& arguments,
            const QList<QByteArray>& environment,
            std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    QTemporaryDir folder_;
    QByteArray failure_;
};

} // namespace orvex::testing::wayland
