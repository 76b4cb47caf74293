#pragma once

#include "platform/Desktop.h"

#include <QString>
#include <functional>
#include <memory>

namespace orvex::entry {

// What the session's environment says about the desktop the agent runs on.
struct SessionFacts {
    QString sessionType;    // XDG_SESSION_TYPE
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString x11Display;     // DISPLAY
    QString currentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
    static SessionFacts fromEnvironment();
};

enum class DesktopBackend { X11, Wlroots, KWin, Gnome, Win32, None };

struct DesktopChoice {
    DesktopBackend backend = DesktopBackend::None;
    // The adapter's name for the diagnostics.
    QString adapterName;
    // One line for the status panel when no adapter can read this desktop; empty otherwise.
    QString notice;
    // Why this adapter: what the session's environment and the probes said, for the log.
    QString reason;
    friend bool operator==(const DesktopChoice&, const DesktopChoice&) = default;
};

// What the choice may ask the running session, only on a Wayland session and only when needed.
struct SessionProbes {
    // Whether the Wayland compositor offers the foreign-toplevel management protocol.
    std::function<bool()> compositorListsWindows;
    // Whether KWin is on the session bus.
    std::function<bool()> kwinOnBus;
    // Whether the agent's GNOME Shell extension answers on the session bus.
    std::function<bool()> gnomeExtensionAnswers = [] { return false; };
};

// The adapter for this session. On a Wayland session the X11 adapter is never chosen: it would see only
// the XWayland windows. KDE Plasma (by its desktop name, or KWin on the bus of a session that names no
// known desktop) gets the KWin adapter, a compositor that lists its windows the wlroots adapter. On GNOME
// the GNOME Shell adapter is chosen whether its extension answers or not: without the extension it
// reports no window (nothing is recorded) and the notice says how to enable it; the extension may still
// come (see `ChosenDesktop::followChanges`).
DesktopChoice ChooseDesktop(const SessionFacts& session, const SessionProbes& probes);

// The GNOME choice as the extension answers or not.
DesktopChoice GnomeChoice(bool extensionAnswers);

// Logs the choice once, at info level: the adapter and why. Probing is no fault: only what the user or
// an administrator should act on, a choice that cannot record, is a warning too (its notice).
void LogDesktopChoice(const DesktopChoice& choice);

struct ChosenDesktop {
    std::unique_ptr<platform::Desktop> desktop;
    DesktopChoice choice;
    // Where the choice can change while the agent runs (the GNOME extension starting after the agent,
    // or leaving), registers a call with each new choice; empty elsewhere.
    std::function<void(std::function<void(const DesktopChoice&)>)> followChanges{};
};

// Chooses for the real environment, builds the adapter and logs the choice (LogDesktopChoice, and again
// whenever it changes); an adapter that cannot start gives way to `NoDesktop` with a notice that says why.
ChosenDesktop BuildDesktop();

} // namespace orvex::entry
