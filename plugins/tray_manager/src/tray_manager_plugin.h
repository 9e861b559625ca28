// The system tray plug-in on "veltrakin/tray_manager": one tray icon
// (QSystemTrayIcon) with its tooltip and context menu. "setIcon" fails with
// "tray_unavailable" when the desktop has no system tray. Events on
// "veltrakin/tray_manager/events": {"event": "click"} when the icon is
// clicked, {"event": "menuItemClick", "key": key} when a menu item with a
// key is chosen. Qt opens the context menu on a right click itself.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

#include "veltrakin/engine/async/stream.h"
#include "veltrakin/engine/method_channel_plugin.h"

class QMenu;

namespace veltrakin::plugins {

class TrayManagerPlugin : public QObject, public engine::MethodChannelPlugin {
  public:
    explicit TrayManagerPlugin(engine::PluginRegistrar& registrar);
    ~TrayManagerPlugin() override;

    static std::string eventChannel();

    // The icon while one is installed (for tests), else null.
    QSystemTrayIcon* trayIcon() const { return icon_.get(); }

  protected:
    engine::Future<engine::Value> handle(const std::string& method,
                                         const engine::Value& arguments) override;

  private:
    QSystemTrayIcon& ensureIcon();
    void setIcon(const engine::Value& arguments);
    void setContextMenu(const engine::Value& arguments);
    void destroy();
    void emitEvent(engine::ValueMap event);

    engine::StreamController<engine::Value> events_ =
        engine::StreamController<engine::Value>::broadcast();
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace veltrakin::plugins
