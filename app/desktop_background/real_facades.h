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
#include "ve/async/stream.h"
#include "ve/channels/messenger.h"

namespace veltrakin::desktop_background {

class WindowManagerFacade : public WindowFacade {
  public:
    explicit WindowManagerFacade(ve::Messenger& messenger);
    ~WindowManagerFacade() override;

    ve::Future<void> hide() override;
    ve::Future<void> show() override;
    ve::Future<void> focus() override;
    ve::Future<void> destroy() override;
    ve::Future<bool> isVisible() override;
    ve::Future<bool> isFocused() override;
    ve::Future<void> setPreventClose(bool prevent) override;
    void setOnClose(std::function<void()> onClose) override { onClose_ = std::move(onClose); }

  private:
    void onWindowEvent(const ve::Value& event);

    ve::Messenger& messenger_;
    std::function<void()> onClose_;
    ve::Subscription events_;
};

class TrayManagerFacade : public TrayFacade {
  public:
    // `assetFolder`: the absolute path of the engine's asset folder; icon
    // assets are passed to the tray as absolute paths inside it.
    TrayManagerFacade(ve::Messenger& messenger, std::string assetFolder);
    ~TrayManagerFacade() override;

    ve::Future<void> install(std::string iconAsset, std::vector<TrayMenuEntry> entries,
                             ClickCallback onClick, MenuCallback onMenu,
                             std::string tooltip) override;
    ve::Future<void> updateMenu(std::vector<TrayMenuEntry> entries) override;
    ve::Future<void> destroy() override;

  private:
    void onTrayEvent(const ve::Value& event);

    ve::Messenger& messenger_;
    std::string assetFolder_;
    ClickCallback onClick_;
    MenuCallback onMenu_;
    ve::Subscription events_;
};

class LaunchAtStartupFacade : public AutostartFacade {
  public:
    // The launch-at-startup interface, already set up with the name and
    // the command.
    explicit LaunchAtStartupFacade(ve::LaunchAtStartup& launchAtStartup)
        : launchAtStartup_(launchAtStartup) {}

    ve::Future<bool> isEnabled() override;
    ve::Future<void> enable() override;
    ve::Future<void> disable() override;

  private:
    ve::LaunchAtStartup& launchAtStartup_;
};

class LocalNotificationsFacade : public NotifierFacade {
  public:
    // `onTap` runs whenever the user activates one of the program's
    // notifications.
    LocalNotificationsFacade(ve::NotificationService& service, std::function<void()> onTap);

    ve::Future<void> init() override;
    ve::Future<void> show(std::string title, std::string body) override;

    bool notificationsReady() const { return notificationsReady_; }
    int nextId() const { return nextId_; }

  private:
    ve::NotificationService& service_;
    std::function<void()> onTap_;
    bool notificationsReady_ = false;
    int nextId_ = 1;
};

// The tray's menu items as the tray plug-in takes them.
ve::Value trayMenuItems(const std::vector<TrayMenuEntry>& entries);

}  // namespace veltrakin::desktop_background
