#pragma once

#include "platform/Desktop.h"

#include <QDBusConnection>
#include <chrono>
#include <functional>
#include <memory>

namespace orvex::platform::qt {
class PresencePulse;
}

namespace orvex::platform::gnome {

class FocusedWindowClient;
class MutterIdleWatch;
struct FocusedWindow;

// The desktop of a GNOME Shell (Mutter) Wayland session: the focused window as the agent's shell
// extension reports it on the session bus (change-driven, no polling), presence from Mutter's idle
// monitor. The program is the executable of the window's process where /proc names it, else the WM class.
class GnomeShellDesktop final : public Desktop {
public:
    struct Options {
        std::chrono::milliseconds idleThreshold{1000};
        // How long the start waits for the extension's first answer.
        std::chrono::milliseconds answerTimeout{2000};
    };

    explicit GnomeShellDesktop(QDBusConnection bus = QDBusConnection::sessionBus());
    GnomeShellDesktop(QDBusConnection bus, Options options);
    ~GnomeShellDesktop() override;
    GnomeShellDesktop(const GnomeShellDesktop&) = delete;
    GnomeShellDesktop& operator=(const GnomeShellDesktop&) = delete;

    // Whether the extension is enabled and answers now (it then reports the focused window).
    bool extensionAnswers();
    // Calls `onChange` whenever the extension starts answering or leaves the bus. GNOME Shell enables
    // extensions only after its start-up, so an agent started with the session may come first.
    void onExtensionChange(std::function<void(bool answering)> onChange);

    // The last report; no D-Bus round trip.
    ForegroundFacts foreground() override;
    bool foregroundUnchanged() override;
    void onForegroundChange(std::function<void()> onChange) override;
    // GNOME gives a client no pointer position: always false. Pointer movement counts as presence.
    bool cursorPos(Point& position) override;
    // Presence in place of key-downs, from Mutter's idle monitor (see qt::PresencePulse). False when the
    // idle monitor does not answer.
    bool installKeyDownHook(std::function<void()> onKeyDown) override;
    // No client sees the keyboard's state outside its own windows: always false.
    bool isKeyDown(LiveKey key) override;

private:
    void reported(const FocusedWindow& window);
    void answering(bool answering);

    QDBusConnection bus_;
    Options options_;
    ForegroundFacts facts_;
    bool factsRead_ = false;
    std::function<void()> onForegroundChange_;
    bool extensionAnswering_ = false;
    std::function<void(bool answering)> onExtensionChange_;
    std::unique_ptr<qt::PresencePulse> presence_;
    std::unique_ptr<MutterIdleWatch> idleWatch_;
    std::unique_ptr<FocusedWindowClient> client_;
};

} // namespace orvex::platform::gnome
