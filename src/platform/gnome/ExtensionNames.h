#pragma once

namespace orvex::platform::gnome {

// The GNOME Shell extension shipped with the agent (extension/ beside this file) and the object it
// exports on the session bus. Its extension.js spells the same names.
inline constexpr char extensionUuid[] = "orvex@orvex.example";
inline constexpr char focusedWindowService[] = "org.orvex.DesktopApp.FocusedWindow";
inline constexpr char focusedWindowPath[] = "/org/orvex/DesktopApp/FocusedWindow";
inline constexpr char focusedWindowInterface[] = "org.orvex.DesktopApp.FocusedWindow";

} // namespace orvex::platform::gnome
