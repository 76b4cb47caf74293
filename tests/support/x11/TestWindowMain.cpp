// A small X client for the desktop tests: one top-level window whose title properties, process id and
// client machine come from the command line. It prints "window <id>" once the window is mapped and appends
// "key <keycode>" to the --key-log file for every key press the window receives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

void setText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
             const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

} // namespace

int main(int argc, char** argv) {
    const char* title = nullptr;
    const char* wmName = nullptr;
    std::string wmNameType = "STRING";
    std::string pid = std::to_string(::getpid());
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string machine = host;
    const char* keyLog = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--title")
            title = argv[i + 1];
        else if (option == "--wm-name")
            wmName = argv[i + 1];
        else if (option == "--wm-name-type")
            wmNameType = argv[i + 1];
        else if (option == "--pid")
            pid = argv[i + 1];
        else if (option == "--machine")
            machine = argv[i + 1];
        else if (option == "--key-log")
            keyLog = argv[i + 1];
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 10, 10, 320, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    if (title != nullptr)
        setText(c, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), title);
    if (wmName != nullptr)
        setText(c, w, XCB_ATOM_WM_NAME, atom(c, wmNameType.c_str()), wmName);
    if (pid != "none") {
        const auto number = static_cast<std::uint32_t>(std::stoul(pid));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &number);
    }
    if (machine != "none")
        setText(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, machine);
    // WM_HINTS with the input hint, so that the window manager gives the window the keyboard focus.
    const std::uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_map_window(c, w);
    xcb_flush(c);

    bool announced = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && !announced) {
            std::printf("window %u\n", w);
            std::fflush(stdout);
            announced = true;
        } else if (type == XCB_KEY_PRESS && keyLog != nullptr) {
            if (std::FILE* log = std::fopen(keyLog, "a")) {
                std::fprintf(log, "key %u\n", reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
                std::fclose(log);
            }
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
