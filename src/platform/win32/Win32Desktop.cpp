#include "platform/win32/Win32Desktop.h"

#include <QDir>
#include <QString>
#include <windows.h>

namespace orvex::platform::win32 {

namespace {

Win32Desktop* listening = nullptr;

LRESULT CALLBACK onLowLevelKey(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && listening != nullptr)
        listening->keyReported(static_cast<unsigned long>(message));
    return ::CallNextHookEx(nullptr, code, message, data);
}

QString windowTitle(HWND window) {
    // GetWindowTextW reads another process's caption without sending it a message.
    std::wstring title(std::size_t(::GetWindowTextLengthW(window)) + 1, L'\0');
    for (;;) {
        const int read = ::GetWindowTextW(window, title.data(), int(title.size()));
        if (std::size_t(read) + 1 < title.size())
            return QString::fromWCharArray(title.data(), read);
        // The title grew between the two calls.
        title.resize(title.size() * 2);
    }
}

QString executableOf(DWORD processId) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return {};
    QString path;
    for (DWORD capacity = MAX_PATH; capacity <= 32768 && path.isEmpty(); capacity *= 4) {
        std::wstring buffer(capacity, L'\0');
        DWORD length = capacity;
        if (::QueryFullProcessImageNameW(process, 0, buffer.data(), &length))
            path = QString::fromWCharArray(buffer.data(), int(length));
        else if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
    }
    ::CloseHandle(process);
    // Qt's separator, as every adapter delivers it: the program name is what follows the last "/".
    return QDir::fromNativeSeparators(path);
}

int virtualKey(LiveKey key) {
    switch (key) {
    case LiveKey::F6:
        return VK_F6;
    case LiveKey::Control:
        return VK_CONTROL;
    case LiveKey::Alt:
        return VK_MENU;
    case LiveKey::Shift:
        return VK_SHIFT;
    }
    return 0;
}

} // namespace

Win32Desktop::Win32Desktop() = default;

Win32Desktop::~Win32Desktop() {
    if (keyboardHook_ != nullptr)
        ::UnhookWindowsHookEx(static_cast<HHOOK>(keyboardHook_));
    if (listening == this)
        listening = nullptr;
}

ForegroundFacts Win32Desktop::foreground() {
    HWND window = ::GetForegroundWindow();
    if (window == nullptr)
        return {};
    DWORD processId = 0;
    if (::GetWindowThreadProcessId(window, &processId) == 0)
        return {};
    ForegroundFacts facts{true, executableOf(processId), windowTitle(window)};
    // A window that ended while it was read is no window.
    if (!::IsWindow(window))
        return {};
    return facts;
}

bool Win32Desktop::cursorPos(Point& position) {
    POINT point{};
    if (!::GetCursorPos(&point))
        return false;
    position = {std::int32_t(point.x), std::int32_t(point.y)};
    return true;
}

bool Win32Desktop::installKeyDownHook(std::function<void()> onKeyDown) {
    onKeyDown_ = std::move(onKeyDown);
    listening = this;
    if (keyboardHook_ == nullptr)
        keyboardHook_ = ::SetWindowsHookExW(WH_KEYBOARD_LL, onLowLevelKey, ::GetModuleHandleW(nullptr), 0);
    return keyboardHook_ != nullptr;
}

void Win32Desktop::keyReported(unsigned long message) {
    if (message == WM_KEYDOWN && onKeyDown_)
        onKeyDown_();
}

bool Win32Desktop::isKeyDown(LiveKey key) {
    return (::GetAsyncKeyState(virtualKey(key)) & 0x8000) != 0;
}

} // namespace orvex::platform::win32
