#pragma once

#include "platform/SingleInstance.h"

#include <QString>

namespace orvex::platform::linux_session {

// The session's copy is an advisory lock (flock) on a file in the user's runtime directory
// ($XDG_RUNTIME_DIR, private to the user), named after the display the session runs on. The kernel
// drops the lock when the process ends, however it ends, so a crashed copy never blocks the next.
class RuntimeDirLock final : public SingleInstance {
public:
    // `runtimeDir` and `display` empty: taken from the environment (XDG_RUNTIME_DIR, or the private
    // folder Qt makes when it is not set; WAYLAND_DISPLAY, else DISPLAY).
    explicit RuntimeDirLock(QString runtimeDir = {}, QString display = {});
    ~RuntimeDirLock() override;
    RuntimeDirLock(const RuntimeDirLock&) = delete;
    RuntimeDirLock& operator=(const RuntimeDirLock&) = delete;

    bool claim() override;
    QString lockFilePath() const;

private:
    QString runtimeDir_;
    QString display_;
    int fd_ = -1;
};

} // namespace orvex::platform::linux_session
