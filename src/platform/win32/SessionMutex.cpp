#include "platform/win32/SessionMutex.h"

#include "platform/win32/SystemError.h"

#include <stdexcept>
#include <windows.h>

namespace orvex::platform::win32 {

SessionMutex::SessionMutex(QString name) : name_(std::move(name)) {}

SessionMutex::~SessionMutex() {
    if (handle_ != nullptr)
        ::CloseHandle(handle_);
}

bool SessionMutex::claim() {
    if (handle_ != nullptr)
        return true;
    const std::wstring name = (QStringLiteral("Local\\") + name_).toStdWString();
    HANDLE handle = ::CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = ::GetLastError();
    if (handle == nullptr) {
        // A mutex of another user under this name cannot be opened: it is held all the same.
        if (error == ERROR_ACCESS_DENIED)
            return false;
        throw std::runtime_error("Cannot make the session's mutex: " + systemErrorText(error).toStdString());
    }
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(handle);
        return false;
    }
    handle_ = handle;
    return true;
}

} // namespace orvex::platform::win32
