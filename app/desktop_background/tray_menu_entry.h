// One entry of the tray icon's context menu.
#pragma once

#include <optional>
#include <string>

namespace veltrakin::desktop_background {

struct TrayMenuEntry {
    bool separator = false;
    std::string key;  // what the menu callback receives
    std::string label;
    std::optional<bool> checked;  // set: a checkbox in that state

    bool operator==(const TrayMenuEntry&) const = default;
};

// The separator line: no key, no label.
inline const TrayMenuEntry kTraySeparator{true, {}, {}, std::nullopt};

}  // namespace veltrakin::desktop_background
