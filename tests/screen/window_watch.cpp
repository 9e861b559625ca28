/*
 * Finds a program's window on an X server through xcb and reads back what it shows. The
 * constructor connects, selects the root window's substructure events and sets `ok_`. `waitForMap`
 * then drains the queued events until a MapNotify for a non-override-redirect window whose title
 * matches. `areaOf` turns that window into a root-relative rectangle, and `grab` copies the root's
 * pixels there as 0x00RRGGBB, which `distinctColours` can summarise. Every xcb reply or event is
 * owned by `Reply`, which hands it back to `std::free`.
 */
#include "window_watch.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace veltrakin::screen_testing {

namespace {

// Deleter for xcb replies and events, which xcb returns as malloc'd blocks the caller must free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Sends the intern request with only_if_exists 0, so the atom is created when new, and blocks for
// the answer; XCB_ATOM_NONE when no reply comes back.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

// Uses a linear search over `seen`, so the cost is at most `limit` comparisons per colour change.
// Example: A A B A with limit 3 gives A added, the second A skipped as a run, B added and the last
// A found, so the result is 2.
int distinctColours(const ScreenPixels& pixels, int limit) {
    std::vector<std::uint32_t> seen;
    std::uint32_t last = 0;
    // `any` keeps the first pixel from being skipped when it equals the initial `last` of 0.
    bool any = false;
    for (const std::uint32_t pixel : pixels.rgb) {
        // Runs of one colour are the common case: look each run up once.
        if (any && pixel == last) {
            continue;
        }
        any = true;
        last = pixel;
        if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) {
            seen.push_back(pixel);
            // Reaching `limit` ends the scan, so for limit ≥ 1 the result never exceeds it.
            if (static_cast<int>(seen.size()) >= limit) {
                break;
            }
        }
    }
    return static_cast<int>(seen.size());
}

WindowWatch::WindowWatch(const std::string& display) {
    int screenNumber = 0;
    // `xcb_connect` reports the display's default screen in `screenNumber`. On any early return
    // `ok_` stays false; `connection_` is still kept so the destructor disconnects it.
    connection_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        return;
    }
    root_ = screens.data->root;
    // Selecting SUBSTRUCTURE_NOTIFY on the root queues a MapNotify for every child mapped after
    // this point, even before `waitForMap` is called.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // A checked request with `xcb_request_check` waits for the server's verdict, so `ok_` reflects
    // whether the selection took effect.
    Reply<xcb_generic_error_t> error(xcb_request_check(
        connection_,
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    netWmName_ = internAtom(connection_, "_NET_WM_NAME");
    ok_ = !error;
}

WindowWatch::~WindowWatch() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

// Asks for up to 1024 32-bit units of any type. Only byte-format (8) values are taken; a missing
// property or another format gives an empty string.
std::string WindowWatch::title(xcb_window_t window, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, 1024),
        nullptr));
    if (!reply || reply->format != 8) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

std::optional<WindowWatch::Mapped> WindowWatch::waitForMap(
    const std::string& wanted, Clock::time_point deadline,
    const std::function<bool()>& keepWaiting) {
    if (!ok_) {
        return std::nullopt;
    }
    // Between drains the loop sleeps in `poll` for at most 20 ms, waking early when events arrive,
    // so the deadline and `keepWaiting` are checked about that often.
    pollfd watched{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (true) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
            Reply<xcb_generic_event_t> event(raw);
            // The time is read as soon as the event is dequeued, before the title round-trips, so
            // `at` stays close to when the event arrived.
            const Clock::time_point now = Clock::now();
            // The top bit marks events sent with SendEvent; masking it accepts those too.
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
                continue;
            }
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->override_redirect == 0 && (title(map->window, netWmName_) == wanted ||
                                                title(map->window, XCB_ATOM_WM_NAME) == wanted)) {
                return Mapped{now, map->window};
            }
        }
        // These checks run only after the queue is drained, so an event already queued is still
        // matched past the deadline.
        if (xcb_connection_has_error(connection_) != 0 || Clock::now() > deadline ||
            (keepWaiting && !keepWaiting())) {
            return std::nullopt;
        }
        poll(&watched, 1, 20);
    }
}

std::optional<ScreenArea> WindowWatch::areaOf(xcb_window_t window) {
    // Geometry gives the size; its x and y are relative to the parent, so the origin comes from
    // translating (0,0) into root coordinates.
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry) {
        return std::nullopt;
    }
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!origin) {
        return std::nullopt;
    }
    return ScreenArea{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

std::optional<ScreenPixels> WindowWatch::grab(const ScreenArea& area) {
    if (area.width <= 0 || area.height <= 0) {
        return std::nullopt;
    }
    // The image is read from the root, so it shows whatever is on top in that area, including
    // other windows; the plane mask ~0 takes every plane.
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(area.x),
                      static_cast<int16_t>(area.y), static_cast<uint16_t>(area.width),
                      static_cast<uint16_t>(area.height), ~0u),
        nullptr));
    // At depth 24 each pixel takes 4 bytes; any other length is rejected. Example: 1280×800 is
    // 1,024,000 pixels, so 4,096,000 bytes.
    const size_t count = static_cast<size_t>(area.width) * static_cast<size_t>(area.height);
    // A 24-bit screen keeps a pixel in 32 bits, blue in the lowest byte.
    if (!image || image->depth != 24 ||
        static_cast<size_t>(xcb_get_image_data_length(image.get())) != count * 4) {
        return std::nullopt;
    }
    ScreenPixels pixels{area.width, area.height, std::vector<std::uint32_t>(count)};
    std::memcpy(pixels.rgb.data(), xcb_get_image_data(image.get()), count * 4);
    for (std::uint32_t& pixel : pixels.rgb) {
        // Clears the top byte, which carries no colour, so pixels compare equal to 0x00RRGGBB
        // constants.
        pixel &= 0x00FFFFFFu;
    }
    return pixels;
}

}  // namespace veltrakin::screen_testing
