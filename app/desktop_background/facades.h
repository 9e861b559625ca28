// The four narrow interfaces through which background mode reaches the
// desktop: the main window, the tray icon, launch at startup and desktop
// notifications. Every operation completes asynchronously on the loop; the
// real implementations are in real_facades.h, tests give recording ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/desktop_background/tray_menu_entry.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::desktop_background {

class WindowFacade {
  public:
    virtual ~WindowFacade() = default;
    virtual engine::Future<void> hide() = 0;
    virtual engine::Future<void> show() = 0;
    // Brings the window to the front and gives it the keyboard focus.
    virtual engine::Future<void> focus() = 0;
    // Destroys the main window, which ends the program.
    virtual engine::Future<void> destroy() = 0;
    virtual engine::Future<bool> isVisible() = 0;
    virtual engine::Future<bool> isFocused() = 0;
    // True: every close request of the window becomes a close event (the
    // window stays) and the facade starts listening for it.
    virtual engine::Future<void> setPreventClose(bool prevent) = 0;
    // Called on each close event; none set: close events do nothing.
    virtual void setOnClose(std::function<void()> onClose) = 0;
};

class TrayFacade {
  public:
    using ClickCallback = std::function<void()>;
    using MenuCallback = std::function<void(const std::string& key)>;

    virtual ~TrayFacade() = default;
    // Keeps the callbacks, listens for the tray's events, then sets the icon
    // (an asset path), the tooltip and the menu, in that order.
    virtual engine::Future<void> install(std::string iconAsset, std::vector<TrayMenuEntry> entries,
                                         ClickCallback onClick, MenuCallback onMenu,
                                         std::string tooltip) = 0;
    // Replaces the context menu.
    virtual engine::Future<void> updateMenu(std::vector<TrayMenuEntry> entries) = 0;
    // Stops listening, then removes the icon.
    virtual engine::Future<void> destroy() = 0;
};

class AutostartFacade {
  public:
    virtual ~AutostartFacade() = default;
    virtual engine::Future<bool> isEnabled() = 0;
    virtual engine::Future<void> enable() = 0;
    virtual engine::Future<void> disable() = 0;
};

class NotifierFacade {
  public:
    virtual ~NotifierFacade() = default;
    // Initialises the notification service once; never fails.
    virtual engine::Future<void> init() = 0;
    // One notification; an empty body shows the title alone. Dropped while
    // the service is not ready.
    virtual engine::Future<void> show(std::string title, std::string body) = 0;
};

}  // namespace veltrakin::desktop_background
