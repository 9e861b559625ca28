// Watches an X screen for a program's top-level window as a person would see
// it: the X server's MapNotify when the window is mapped (with no window
// manager it is viewable then), and the window's pixels read back from the
// server, as often as asked. Plain xcb, so the start-up benchmark's probe and
// the real-screen tests share it.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltrakin::screen_testing {

// A rectangle of the screen, in the root window's coordinates.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Pixels of a grab, row by row, as 0x00RRGGBB.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

// The number of different colours in `pixels`, counted up to `limit` (a grab
// with more than a handful of colours shows something drawn).
int distinctColours(const ScreenPixels& pixels, int limit);

class WindowWatch {
  public:
    using Clock = std::chrono::steady_clock;

    // Connects to `display` (the DISPLAY variable's when empty) and watches
    // the root window's children from here on, so no later map is missed.
    explicit WindowWatch(const std::string& display = {});
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // False when the display could not be reached or watched.
    bool ok() const { return ok_; }

    // Waits for the map of a top-level window (not override-redirect) named
    // `title`; the time of its MapNotify and the window. None when the
    // deadline passes or `keepWaiting` answers false first (asked every
    // 20 ms).
    struct Mapped {
        Clock::time_point at;
        xcb_window_t window = 0;
    };
    std::optional<Mapped> waitForMap(const std::string& title, Clock::time_point deadline,
                                     const std::function<bool()>& keepWaiting);

    // Where `window` lies on the screen; none when it is gone.
    std::optional<ScreenArea> areaOf(xcb_window_t window);
    // The screen's pixels in `area` (the root window with everything mapped
    // on it); none when the server gives none.
    std::optional<ScreenPixels> grab(const ScreenArea& area);

  private:
    std::string title(xcb_window_t window, xcb_atom_t property);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
    bool ok_ = false;
};

}  // namespace veltrakin::screen_testing
