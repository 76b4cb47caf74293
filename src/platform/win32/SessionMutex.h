#pragma once

#include "platform/SingleInstance.h"

#include <QString>

namespace orvex::platform::win32 {

// The session's copy holds a named mutex in the session's own namespace (Local\), so copies in other
// users' sessions, and the same user's other sessions, run beside it. Windows drops the name with the
// last handle, however the process ends, so a crashed copy never blocks the next.
class SessionMutex final : public SingleInstance {
public:
    explicit SessionMutex(QString name = QStringLiteral("orvex-desktop-app"));
    ~SessionMutex() override;
    SessionMutex(const SessionMutex&) = delete;
    SessionMutex& operator=(const SessionMutex&) = delete;

    bool claim() override;

private:
    QString name_;
    void* handle_ = nullptr;
};

} // namespace orvex::platform::win32
