#include "platform/x11/XcbDesktop.h"

#include "platform/x11/UniqueCPointer.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace orvex::platform::x11 {

namespace {

// A held key counts again this often, about as often as the typical auto-repeat delay.
constexpr std::chrono::milliseconds heldKeyRepeat{500};

bool keyIsDown(const xcb_query_keymap_reply_t& keymap, std::uint8_t keycode) {
    return ((keymap.keys[keycode / 8] >> (keycode % 8)) & 1) != 0;
}

UniqueCPointer<xcb_query_keymap_reply_t> queryKeymap(XcbConnection& connection) {
    return UniqueCPointer<xcb_query_keymap_reply_t>(
        xcb_query_keymap_reply(connection.raw(), xcb_query_keymap(connection.raw()), nullptr));
}

enum class RawEvents { Keys, KeysAndMotion };
enum class Checked { No, Yes };

// Raw events come from every keyboard and pointer, whichever window has the focus or a grab. Only a
// checked request's cookie is worth checking: the error of an unchecked one arrives as an event.
xcb_void_cookie_t selectRawEvents(XcbConnection& c, RawEvents events, Checked checked = Checked::No) {
    std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    if (events == RawEvents::KeysAndMotion)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    return checked == Checked::Yes
               ? xcb_input_xi_select_events_checked(c.raw(), c.root(), 1, &selection.header)
               : xcb_input_xi_select_events(c.raw(), c.root(), 1, &selection.header);
}

} // namespace

XcbDesktop::XcbDesktop() : XcbDesktop(Options{}) {}

XcbDesktop::XcbDesktop(Options options) : link_(std::move(options.displayName), options.reconnectInterval) {}

XcbDesktop::~XcbDesktop() = default;

ForegroundFacts XcbDesktop::foreground() {
    XcbConnection* c = currentAfterEvents();
    if (c == nullptr)
        return {};
    ForegroundFacts facts = foregroundReader_.capture(*c);
    // Replies read in between may have brought events along; the socket will not signal them again.
    readEvents(false);
    if (link_.current() == nullptr)
        return {};
    return facts;
}

bool XcbDesktop::foregroundUnchanged() {
    XcbConnection* c = currentAfterEvents();
    return c != nullptr && notifier_ != nullptr && foregroundReader_.holdsFacts();
}

void XcbDesktop::onForegroundChange(std::function<void()> onChange) {
    onForegroundChange_ = std::move(onChange);
    if (XcbConnection* c = connection())
        watchSocket(*c);
}

void XcbDesktop::reportForegroundChange() {
    if (onForegroundChange_)
        onForegroundChange_();
}

bool XcbDesktop::cursorPos(Point& position) {
    XcbConnection* c = currentAfterEvents();
    if (c == nullptr)
        return false;
    if (pointer_) {
        position = *pointer_;
        return true;
    }
    // Listening for motion goes first: a movement after the reading below is then always reported.
    const bool watchMotion = c->xinput2Opcode() != 0 && notifier_ != nullptr;
    if (watchMotion)
        selectRawEvents(*c, RawEvents::KeysAndMotion);
    UniqueCPointer<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c->raw(), xcb_query_pointer(c->raw(), c->root()), nullptr));
    if (!pointer) {
        readEvents(false);
        return false;
    }
    position = Point{pointer->root_x, pointer->root_y};
    if (watchMotion)
        pointer_ = position;
    readEvents(false);
    return true;
}

bool XcbDesktop::installKeyDownHook(std::function<void()> onKeyDown) {
    if (onKeyDown_ || !onKeyDown)
        return false;
    XcbConnection* c = connection();
    if (c == nullptr)
        return false;
    onKeyDown_ = std::move(onKeyDown);
    if (!listenForKeys(*c)) {
        onKeyDown_ = nullptr;
        return false;
    }
    return true;
}

bool XcbDesktop::isKeyDown(LiveKey key) {
    XcbConnection* c = connection();
    if (c == nullptr)
        return false;
    const KeyboardMap* map = keyboardMap();
    UniqueCPointer<xcb_query_keymap_reply_t> keymap = queryKeymap(*c);
    bool down = false;
    if (map != nullptr && keymap) {
        for (const std::uint8_t keycode : map->keycodesOf(key))
            down = down || keyIsDown(*keymap, keycode);
    }
    readEvents(false);
    return down;
}

XcbConnection* XcbDesktop::currentAfterEvents() {
    if (connection() == nullptr)
        return nullptr;
    // Events waiting in the socket may tell of a change since the last reading.
    readEvents(true);
    return link_.current();
}

XcbConnection* XcbDesktop::connection(bool retryNow) {
    if (XcbConnection* c = link_.current()) {
        if (!c->broken())
            return c;
        connectionLost();
    }
    XcbConnection* c = retryNow ? link_.connectNow() : link_.connectIfDue();
    if (c == nullptr)
        return nullptr;
    if (reconnectTimer_)
        reconnectTimer_->stop();
    keyboardMap_.reset();
    foregroundReader_.forget();
    pointer_.reset();
    if (onKeyDown_)
        listenForKeys(*c);
    if (onForegroundChange_)
        watchSocket(*c);
    // What the new display holds may differ from what was read before it went.
    reportForegroundChange();
    return c;
}

void XcbDesktop::connectionLost() {
    qWarning("The X display went away; trying to connect again every %lld ms",
             static_cast<long long>(link_.retryInterval().count()));
    if (notifier_) {
        notifier_->setEnabled(false);
        retiredNotifier_ = std::move(notifier_);
    }
    keyboardMap_.reset();
    keyDownFilter_.reset();
    followHeldKeys();
    pointer_.reset();
    link_.drop();
    reportForegroundChange();
    if (!onKeyDown_)
        return;
    // The key hook has no caller to bring the display back, so it asks on its own.
    if (!reconnectTimer_) {
        reconnectTimer_ = std::make_unique<QTimer>();
        reconnectTimer_->setInterval(link_.retryInterval());
        QObject::connect(reconnectTimer_.get(), &QTimer::timeout, reconnectTimer_.get(),
                         [this] { connection(true); });
    }
    reconnectTimer_->start();
}

bool XcbDesktop::listenForKeys(XcbConnection& c) {
    if (c.xinput2Opcode() == 0) {
        if (!warnedNoXInput2_)
            qWarning("The X server has no XInput 2: key presses are not seen, only pointer movement");
        warnedNoXInput2_ = true;
        return false;
    }
    UniqueCPointer<xcb_generic_error_t> error(
        xcb_request_check(c.raw(), selectRawEvents(c, RawEvents::Keys, Checked::Yes)));
    if (error)
        return false;

    // An Alt key already held when listening starts still makes the next key-downs system ones.
    keyDownFilter_.reset();
    const KeyboardMap* map = keyboardMap();
    if (UniqueCPointer<xcb_query_keymap_reply_t> keymap = queryKeymap(c); keymap && map != nullptr) {
        for (const std::uint8_t keycode : map->keycodesOf(LiveKey::Alt)) {
            if (keyIsDown(*keymap, keycode))
                keyDownFilter_.press(keycode, KeyRole::Alt);
        }
    }

    if (!repeatTimer_) {
        repeatTimer_ = std::make_unique<QTimer>();
        repeatTimer_->setInterval(heldKeyRepeat);
        QObject::connect(repeatTimer_.get(), &QTimer::timeout, repeatTimer_.get(), [this] {
            if (keyDownFilter_.repeating() && onKeyDown_)
                onKeyDown_();
        });
    }
    followHeldKeys();
    watchSocket(c);
    return true;
}

void XcbDesktop::watchSocket(XcbConnection& c) {
    if (notifier_)
        return;
    retiredNotifier_.reset();
    notifier_ = std::make_unique<QSocketNotifier>(c.fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { readEvents(true); });
}

void XcbDesktop::readEvents(bool fromSocket) {
    if (readingEvents_)
        return;
    readingEvents_ = true;
    if (XcbConnection* c = link_.current()) {
        while (xcb_generic_event_t* raw =
                   fromSocket ? xcb_poll_for_event(c->raw()) : xcb_poll_for_queued_event(c->raw())) {
            const UniqueCPointer<xcb_generic_event_t> event(raw);
            handleEvent(*c, event.get());
        }
        if (c->broken())
            connectionLost();
    }
    readingEvents_ = false;
}

void XcbDesktop::handleEvent(XcbConnection& c, const void* rawEvent) {
    const auto* event = static_cast<const xcb_generic_event_t*>(rawEvent);
    const std::uint8_t type = event->response_type & 0x7f;
    if (foregroundReader_.observe(c, rawEvent))
        reportForegroundChange();
    if (type == XCB_MAPPING_NOTIFY) {
        keyboardMap_.reset();
        return;
    }
    if (type != XCB_GE_GENERIC || c.xinput2Opcode() == 0)
        return;
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(rawEvent);
    if (generic->extension != c.xinput2Opcode())
        return;
    if (generic->event_type == XCB_INPUT_RAW_MOTION) {
        // The pointer moved: the next reading asks the server, and until then one movement is enough.
        if (pointer_) {
            pointer_.reset();
            selectRawEvents(c, RawEvents::Keys);
        }
        return;
    }
    const auto* key = static_cast<const xcb_input_raw_key_press_event_t*>(rawEvent);
    const auto keycode = static_cast<std::uint8_t>(key->detail);
    if (generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
        keyDownFilter_.release(keycode);
        followHeldKeys();
    } else if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
        const KeyboardMap* map = keyboardMap();
        const KeyRole role = map != nullptr ? map->roleOf(keycode) : KeyRole::Ordinary;
        const bool counts = keyDownFilter_.press(keycode, role);
        followHeldKeys();
        if (counts && onKeyDown_)
            onKeyDown_();
    }
}

void XcbDesktop::followHeldKeys() {
    if (!repeatTimer_)
        return;
    if (!keyDownFilter_.repeating())
        repeatTimer_->stop();
    else if (!repeatTimer_->isActive())
        repeatTimer_->start();
}

const KeyboardMap* XcbDesktop::keyboardMap() {
    if (!keyboardMap_) {
        if (XcbConnection* c = link_.current(); c != nullptr && !c->broken())
            keyboardMap_ = KeyboardMap::load(*c);
    }
    return keyboardMap_ ? &*keyboardMap_ : nullptr;
}

} // namespace orvex::platform::x11
