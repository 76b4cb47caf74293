#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace orvex::platform::x11 {

// One connection to an X display with what every query on it needs: the root window of its default
// screen, the atoms, and which extensions the server offers. Opened by `open`, closed by the destructor.
class XcbConnection {
public:
    struct Atoms {
        std::uint32_t netActiveWindow = 0;
        std::uint32_t netWmPid = 0;
        std::uint32_t netWmName = 0;
        std::uint32_t utf8String = 0;
        std::uint32_t compoundText = 0;
    };

    // Null when the display cannot be reached. An empty name means the DISPLAY environment variable.
    static std::unique_ptr<XcbConnection> open(const QByteArray& displayName);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* raw() const { return connection_; }
    // True once the server has gone away or the stream broke; nothing on this connection works again.
    bool broken() const;
    int fileDescriptor() const;
    std::uint32_t root() const { return root_; }
    const Atoms& atoms() const { return atoms_; }
    // The server answers XResQueryClientIds (X-Resource 1.2 or newer).
    bool hasClientIds() const { return hasClientIds_; }
    // The major opcode of XInput when the server speaks XInput 2, else 0.
    std::uint8_t xinput2Opcode() const { return xinput2Opcode_; }
    std::uint8_t minKeycode() const { return minKeycode_; }
    std::uint8_t maxKeycode() const { return maxKeycode_; }

private:
    explicit XcbConnection(xcb_connection_t* connection) : connection_(connection) {}
    bool initialise(int screenNumber);

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    Atoms atoms_;
    bool hasClientIds_ = false;
    std::uint8_t xinput2Opcode_ = 0;
    std::uint8_t minKeycode_ = 8;
    std::uint8_t maxKeycode_ = 255;
};

} // namespace orvex::platform::x11
