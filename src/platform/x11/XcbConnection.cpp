#include "platform/x11/XcbConnection.h"

#include "platform/x11/UniqueCPointer.h"

#include <array>
#include <cstring>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace orvex::platform::x11 {

namespace {

constexpr std::array atomNames{"_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING",
                               "COMPOUND_TEXT"};

} // namespace

std::unique_ptr<XcbConnection> XcbConnection::open(const QByteArray& displayName) {
    int screenNumber = 0;
    xcb_connection_t* raw =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    // xcb_connect never returns null; a failed connection is an error object that must still be freed.
    std::unique_ptr<XcbConnection> connection(new XcbConnection(raw));
    if (connection->broken() || !connection->initialise(screenNumber))
        return nullptr;
    return connection;
}

XcbConnection::~XcbConnection() {
    xcb_disconnect(connection_);
}

bool XcbConnection::broken() const {
    return xcb_connection_has_error(connection_) != 0;
}

int XcbConnection::fileDescriptor() const {
    return xcb_get_file_descriptor(connection_);
}

// Every request goes out before the first reply is awaited, so connecting costs two round trips: the
// extension queries with the atoms, then the version handshakes.
bool XcbConnection::initialise(int screenNumber) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return false;
    root_ = screens.data->root;
    minKeycode_ = setup->min_keycode;
    maxKeycode_ = setup->max_keycode;

    xcb_prefetch_extension_data(connection_, &xcb_res_id);
    xcb_prefetch_extension_data(connection_, &xcb_input_id);
    std::array<xcb_intern_atom_cookie_t, atomNames.size()> atomCookies{};
    for (std::size_t i = 0; i < atomNames.size(); ++i)
        atomCookies[i] = xcb_intern_atom(connection_, 0,
                                         static_cast<std::uint16_t>(std::strlen(atomNames[i])), atomNames[i]);

    const xcb_query_extension_reply_t* res = xcb_get_extension_data(connection_, &xcb_res_id);
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection_, &xcb_input_id);
    const bool resPresent = res != nullptr && res->present;
    const bool inputPresent = input != nullptr && input->present;
    xcb_res_query_version_cookie_t resVersion{};
    xcb_input_xi_query_version_cookie_t inputVersion{};
    if (resPresent)
        resVersion = xcb_res_query_version(connection_, 1, 2);
    // XInput 2 answers its event requests only after the client has announced the version it speaks.
    if (inputPresent)
        inputVersion = xcb_input_xi_query_version(connection_, 2, 2);

    std::array<std::uint32_t*, atomNames.size()> atomSlots{&atoms_.netActiveWindow, &atoms_.netWmPid,
                                                           &atoms_.netWmName, &atoms_.utf8String,
                                                           &atoms_.compoundText};
    bool atomsComplete = true;
    for (std::size_t i = 0; i < atomNames.size(); ++i) {
        UniqueCPointer<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, atomCookies[i], nullptr));
        if (reply)
            *atomSlots[i] = reply->atom;
        else
            atomsComplete = false;
    }
    if (resPresent) {
        UniqueCPointer<xcb_res_query_version_reply_t> reply(
            xcb_res_query_version_reply(connection_, resVersion, nullptr));
        hasClientIds_ =
            reply && (reply->server_major > 1 || (reply->server_major == 1 && reply->server_minor >= 2));
    }
    if (inputPresent) {
        UniqueCPointer<xcb_input_xi_query_version_reply_t> reply(
            xcb_input_xi_query_version_reply(connection_, inputVersion, nullptr));
        if (reply && reply->major_version >= 2)
            xinput2Opcode_ = input->major_opcode;
    }
    return atomsComplete && !broken();
}

} // namespace orvex::platform::x11
