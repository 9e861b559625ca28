// The four desktop facades over the platform: the main window and the tray
// through the desktop plug-ins' channels, launch at startup and
// notifications through the platform adapters.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/desktop_background/facades.h"
#include "app/platform/autostart/launch_at_startup.h"
#include "app/platform/notifications/notification_service.h"
#include "veltrakin/engine/async/stream.h"
#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::desktop_background {

class WindowManagerFacade : public WindowFacade {
  public:
    explicit WindowManagerFacade(engine::Messenger& messenger);
    ~WindowManagerFacade() override;

    engine::Future<void> hide() override;
    engine::Future<void> show() override;
    engine::Future<void> focus() override;
    engine::Future<void> destroy() override;
    engine::Future<bool> isVisible() override;
    engine::Future<bool> isFocused() override;
    engine::Future<void> setPreventClose(bool prevent) override;
    void setOnClose(std::function<void()> onClose) override { onClose_ = std::move(onClose); }

  private:
    void onWindowEvent(const engine::Value& event);

    engine::Messenger& messenger_;
    std::function<void()> onClose_;
    engine::Subscription events_;
};

class TrayManagerFacade : public TrayFacade {
  public:
    // `assetFolder`: the absolute path of the engine's asset folder; icon
    // assets are passed to the tray as absolute paths inside it.
    TrayManagerFacade(engine::Messenger& messenger, std::string assetFolder);
    ~TrayManagerFacade() override;

    engine::Future<void> install(std::string iconAsset, std::vector<TrayMenuEntry> entries,
                                 ClickCallback onClick, MenuCallback onMenu,
                                 std::string tooltip) override;
    engine::Future<void> updateMenu(std::vector<TrayMenuEntry> entries) override;
    engine::Future<void> destroy() override;

  private:
    void onTrayEvent(const engine::Value& event);

    engine::Messenger& messenger_;
    std::string assetFolder_;
    ClickCallback onClick_;
    MenuCallback onMenu_;
    engine::Subscription events_;
};

class LaunchAtStartupFacade : public AutostartFacade {
  public:
    // The launch-at-startup interface, already set up with the name and
    // the command.
    explicit LaunchAtStartupFacade(platform::LaunchAtStartup& launchAtStartup)
        : launchAtStartup_(launchAtStartup) {}

    engine::Future<bool> isEnabled() override;
    engine::Future<void> enable() override;
    engine::Future<void> disable() override;

  private:
    platform::LaunchAtStartup& launchAtStartup_;
};

class LocalNotificationsFacade : public NotifierFacade {
  public:
    // `onTap` runs whenever the user activates one of the program's
    // notifications.
    LocalNotificationsFacade(platform::NotificationService& service, std::function<void()> onTap);

    engine::Future<void> init() override;
    engine::Future<void> show(std::string title, std::string body) override;

    bool notificationsReady() const { return notificationsReady_; }
    int nextId() const { return nextId_; }

  private:
    platform::NotificationService& service_;
    std::function<void()> onTap_;
    bool notificationsReady_ = false;
    int nextId_ = 1;
};

// The tray's menu items as the tray plug-in takes them.
engine::Value trayMenuItems(const std::vector<TrayMenuEntry>& entries);

}  // namespace veltrakin::desktop_background
