// win32_test_window TITLE: a top-level window with that title, brought to the foreground, kept until it
// is closed or the program is ended. For the desktop adapter's tests.
#include <string>
#include <windows.h>

namespace {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

std::wstring fromUtf8(const char* text) {
    std::wstring wide(std::size_t(::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), int(wide.size()));
    wide.resize(wide.size() - 1);
    return wide;
}

} // namespace

int main(int argc, char** argv) {
    const std::wstring title = fromUtf8(argc > 1 ? argv[1] : "");
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OrvexTestWindow";
    ::RegisterClassW(&windowClass);
    HWND window =
        ::CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                          20, 320, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return 1;
    ::SetForegroundWindow(window);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
