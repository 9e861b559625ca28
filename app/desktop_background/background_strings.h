// The eight texts of background mode (tray menu and notifications), chosen
// once at start in one language and kept for the whole run.
#pragma once

#include <string>

namespace veltrakin::app {
class L;
}

namespace veltrakin::desktop_background {

struct BackgroundStrings {
    std::string open;         // tray menu: shows the window
    std::string autostart;    // tray menu: the launch-at-startup checkbox
    std::string quit;         // tray menu: ends the program
    std::string hiddenTitle;  // notice after the first close
    std::string hiddenBody;
    std::string newRequestTitle;  // a new join request; the body is the requester's name
    std::string joinedTitle;      // the player's join was accepted
    std::string joinedBody;

    bool operator==(const BackgroundStrings&) const = default;
};

// The system the program starts with: the launch-at-startup item names it.
enum class StartupSystem { windows, linuxDesktop };

#if defined(_WIN32)
inline constexpr StartupSystem kThisSystem = StartupSystem::windows;
#else
inline constexpr StartupSystem kThisSystem = StartupSystem::linuxDesktop;
#endif

// The texts of a language variant: French, Spanish, English, else German;
// the launch-at-startup item as `system` calls it.
BackgroundStrings backgroundStringsFor(const app::L& language, StartupSystem system = kThisSystem);

}  // namespace veltrakin::desktop_background
