// The channels of the desktop plug-ins that background mode talks to.
//
// "veltrakin/window_manager": "ensureInitialized", "setPreventClose"
//   {"isPreventClose": bool}, "hide", "show", "focus", "destroy",
//   "isVisible" → bool, "isFocused" → bool. Its events on
//   "veltrakin/window_manager/events": {"event": "close"} for each close
//   request while closing is prevented.
// "veltrakin/window_to_front": "activate" raises the main window and asks
//   for its activation.
// "veltrakin/tray_manager": "setIcon" {"iconPath": absolute path},
//   "setToolTip" {"toolTip"}, "setContextMenu" {"items": [{"type":
//   "normal" | "checkbox" | "separator", "key", "label", "checked",
//   "disabled"}]}, "destroy". Its events on "veltrakin/tray_manager/events":
//   {"event": "click"} and {"event": "menuItemClick", "key": text}.
#pragma once

namespace veltrakin::desktop_background::channels {

inline constexpr const char* kWindowManager = "veltrakin/window_manager";
inline constexpr const char* kWindowManagerEvents = "veltrakin/window_manager/events";
inline constexpr const char* kWindowToFront = "veltrakin/window_to_front";
inline constexpr const char* kTrayManager = "veltrakin/tray_manager";
inline constexpr const char* kTrayManagerEvents = "veltrakin/tray_manager/events";

}  // namespace veltrakin::desktop_background::channels
