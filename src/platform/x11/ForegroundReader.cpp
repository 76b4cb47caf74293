#include "platform/x11/ForegroundReader.h"

#include "platform/linux/ProcessExecutable.h"
#include "platform/x11/ProcessImage.h"
#include "platform/x11/UniqueCPointer.h"
#include "platform/x11/WindowText.h"
#include "platform/x11/XcbConnection.h"

#include <cstring>
#include <optional>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace orvex::platform::x11 {

namespace {

// Titles up to 64 KiB come in one reply; a longer one takes a second request for the rest.
constexpr std::uint32_t titleRequestUnits = 16384;
constexpr std::uint32_t machineRequestUnits = 64;

struct PropertyValue {
    bool windowGone = false;
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 0;
    QByteArray bytes;

    bool isText() const { return type != XCB_NONE && format == 8; }
};

xcb_get_property_cookie_t requestProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type, std::uint32_t lengthUnits) {
    return xcb_get_property(c, 0, window, property, type, 0, lengthUnits);
}

enum class Length { AsRequested, Whole };

// Reads one property reply. With `Length::Whole`, a value longer than requested is completed by a second
// request for the rest.
PropertyValue readProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie, xcb_window_t window,
                           xcb_atom_t property, Length length = Length::AsRequested) {
    PropertyValue value;
    xcb_generic_error_t* rawError = nullptr;
    UniqueCPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &rawError));
    UniqueCPointer<xcb_generic_error_t> error(rawError);
    if (!reply) {
        value.windowGone = error && error->error_code == XCB_WINDOW;
        return value;
    }
    value.type = reply->type;
    value.format = reply->format;
    const int received = xcb_get_property_value_length(reply.get());
    value.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), received);
    if (length == Length::AsRequested || reply->bytes_after == 0 || reply->type == XCB_NONE)
        return value;

    // A value cut by the requested length always ends on a 4-byte boundary.
    const xcb_get_property_cookie_t restCookie =
        xcb_get_property(c, 0, window, property, reply->type, static_cast<std::uint32_t>(received) / 4,
                         (reply->bytes_after + 3) / 4);
    UniqueCPointer<xcb_get_property_reply_t> rest(xcb_get_property_reply(c, restCookie, &rawError));
    error.reset(rawError);
    if (!rest) {
        value.windowGone = error && error->error_code == XCB_WINDOW;
        return value;
    }
    value.bytes.append(static_cast<const char*>(xcb_get_property_value(rest.get())),
                       xcb_get_property_value_length(rest.get()));
    return value;
}

std::uint32_t firstCard32(const PropertyValue& value, xcb_atom_t type) {
    if (value.type != type || value.format != 32 || value.bytes.size() < 4)
        return 0;
    std::uint32_t number = 0;
    std::memcpy(&number, value.bytes.constData(), sizeof number);
    return number;
}

std::uint32_t pidFromClientIds(xcb_connection_t* c, xcb_res_query_client_ids_cookie_t cookie) {
    UniqueCPointer<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(c, cookie, nullptr));
    if (!reply)
        return 0;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
         xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(ids.data) >= 1)
            return *xcb_res_client_id_value_value(ids.data);
    }
    return 0;
}

TextEncoding encodingOf(xcb_atom_t type, const XcbConnection::Atoms& atoms) {
    if (type == atoms.utf8String)
        return TextEncoding::Utf8;
    if (type == atoms.compoundText)
        return TextEncoding::CompoundText;
    return TextEncoding::Latin1;
}

// The requests about one window, sent together; their replies are read together or discarded. With
// X-Resource the server names the owning process; the window's own claim (_NET_WM_PID with
// WM_CLIENT_MACHINE) is asked for only when the server cannot.
struct WindowQueries {
    xcb_window_t window = XCB_NONE;
    bool askedClientIds = false;
    xcb_res_query_client_ids_cookie_t clientIds{};
    xcb_get_property_cookie_t netName{};
    xcb_get_property_cookie_t wmName{};
    bool askedClaim = false;
    xcb_get_property_cookie_t pid{};
    xcb_get_property_cookie_t machine{};
};

void sendClaimQueries(XcbConnection& connection, WindowQueries& queries) {
    xcb_connection_t* c = connection.raw();
    queries.askedClaim = true;
    queries.pid = requestProperty(c, queries.window, connection.atoms().netWmPid, XCB_ATOM_CARDINAL, 1);
    queries.machine = requestProperty(c, queries.window, XCB_ATOM_WM_CLIENT_MACHINE,
                                      XCB_GET_PROPERTY_TYPE_ANY, machineRequestUnits);
}

WindowQueries sendWindowQueries(XcbConnection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.raw();
    const XcbConnection::Atoms& atoms = connection.atoms();
    WindowQueries queries;
    queries.window = window;
    queries.askedClientIds = connection.hasClientIds();
    if (queries.askedClientIds) {
        const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        queries.clientIds = xcb_res_query_client_ids(c, 1, &spec);
    }
    queries.netName =
        requestProperty(c, window, atoms.netWmName, XCB_GET_PROPERTY_TYPE_ANY, titleRequestUnits);
    queries.wmName =
        requestProperty(c, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, titleRequestUnits);
    if (!queries.askedClientIds)
        sendClaimQueries(connection, queries);
    return queries;
}

void discardWindowQueries(xcb_connection_t* c, const WindowQueries& queries) {
    if (queries.askedClientIds)
        xcb_discard_reply(c, queries.clientIds.sequence);
    for (const xcb_get_property_cookie_t cookie :
         {queries.pid, queries.netName, queries.wmName, queries.machine})
        xcb_discard_reply(c, cookie.sequence);
}

ForegroundFacts readWindowFacts(XcbConnection& connection, WindowQueries& queries) {
    xcb_connection_t* c = connection.raw();
    const XcbConnection::Atoms& atoms = connection.atoms();
    const xcb_window_t window = queries.window;
    std::uint32_t pid = queries.askedClientIds ? pidFromClientIds(c, queries.clientIds) : 0;
    // A client the server does not know the process of (a remote one): one more round trip for its claim.
    if (pid == 0 && !queries.askedClaim)
        sendClaimQueries(connection, queries);
    const PropertyValue netName = readProperty(c, queries.netName, window, atoms.netWmName, Length::Whole);
    const PropertyValue wmName = readProperty(c, queries.wmName, window, XCB_ATOM_WM_NAME, Length::Whole);
    PropertyValue netWmPid;
    PropertyValue machine;
    if (queries.askedClaim) {
        netWmPid = readProperty(c, queries.pid, window, atoms.netWmPid);
        machine = readProperty(c, queries.machine, window, XCB_ATOM_WM_CLIENT_MACHINE);
    }

    // The window was destroyed after the window manager named it: nothing holds the foreground.
    if (netName.windowGone || wmName.windowGone || netWmPid.windowGone || machine.windowGone)
        return {};

    ForegroundFacts facts;
    facts.hasWindow = true;

    // The window's own claim counts only when the window says it comes from this machine.
    if (pid == 0 && (!machine.isText() || namesThisHost(machine.bytes)))
        pid = firstCard32(netWmPid, XCB_ATOM_CARDINAL);
    facts.executablePath = linux_session::executableOfProcess(pid);

    if (netName.isText() && !netName.bytes.isEmpty())
        facts.title = decodeWindowText(TextEncoding::Utf8, netName.bytes);
    else if (wmName.isText())
        facts.title = decodeWindowText(encodingOf(wmName.type, atoms), wmName.bytes);
    return facts;
}

} // namespace

ForegroundFacts ForegroundReader::capture(XcbConnection& connection) {
    if (facts_)
        return *facts_;
    xcb_connection_t* c = connection.raw();
    if (!rootWatched_) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, connection.root(), XCB_CW_EVENT_MASK, &mask);
        rootWatched_ = true;
    }
    const xcb_get_property_cookie_t activeCookie =
        requestProperty(c, connection.root(), connection.atoms().netActiveWindow, XCB_ATOM_WINDOW, 1);
    // The window of the last capture most often still has the focus: its queries go out with the first
    // request, and the capture is over after one round trip when the guess holds.
    std::optional<WindowQueries> queries;
    if (lastWindow_ != XCB_NONE)
        queries = sendWindowQueries(connection, lastWindow_);

    const PropertyValue active =
        readProperty(c, activeCookie, connection.root(), connection.atoms().netActiveWindow);
    const xcb_window_t window = firstCard32(active, XCB_ATOM_WINDOW);
    if (queries && queries->window != window) {
        discardWindowQueries(c, *queries);
        queries.reset();
    }
    if (window != lastWindow_)
        follow(connection, window);
    if (window == XCB_NONE)
        facts_ = ForegroundFacts{};
    else {
        // Sent after the request to be told of changes, so a change after this reading is never missed.
        if (!queries)
            queries = sendWindowQueries(connection, window);
        facts_ = readWindowFacts(connection, *queries);
    }
    return *facts_;
}

void ForegroundReader::follow(XcbConnection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.raw();
    // A window that is gone by now answers with an error event, which nobody waits for.
    if (lastWindow_ != XCB_NONE) {
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c, lastWindow_, XCB_CW_EVENT_MASK, &none);
    }
    if (window != XCB_NONE) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    }
    lastWindow_ = window;
}

bool ForegroundReader::observe(const XcbConnection& connection, const void* event) {
    if (!facts_)
        return false;
    const XcbConnection::Atoms& atoms = connection.atoms();
    switch (static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& property = *static_cast<const xcb_property_notify_event_t*>(event);
        const bool activeWindowNamed =
            property.window == connection.root() && property.atom == atoms.netActiveWindow;
        const bool activeWindowChanged =
            property.window == lastWindow_ &&
            (property.atom == atoms.netWmName || property.atom == XCB_ATOM_WM_NAME ||
             property.atom == atoms.netWmPid || property.atom == XCB_ATOM_WM_CLIENT_MACHINE);
        if (activeWindowNamed || activeWindowChanged)
            facts_.reset();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (static_cast<const xcb_destroy_notify_event_t*>(event)->window == lastWindow_)
            facts_.reset();
        break;
    default:
        break;
    }
    return !facts_;
}

void ForegroundReader::forget() {
    rootWatched_ = false;
    lastWindow_ = XCB_NONE;
    facts_.reset();
}

} // namespace orvex::platform::x11
