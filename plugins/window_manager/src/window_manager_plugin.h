// The window-manager plug-in on "veltrakin/window_manager": the application's
// control of the main window (the top-level window that holds the engine's
// view). With closing prevented, every close request of the window becomes a
// {"event": "close"} on "veltrakin/window_manager/events" and the window
// stays. "destroy" ends the program with exit code 0 without a close request.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include "veltrakin/engine/async/stream.h"
#include "veltrakin/engine/method_channel_plugin.h"

namespace veltrakin::plugins {

class WindowManagerPlugin : public QObject, public engine::MethodChannelPlugin {
  public:
    explicit WindowManagerPlugin(engine::PluginRegistrar& registrar);
    ~WindowManagerPlugin() override;

    static std::string eventChannel();

  protected:
    engine::Future<engine::Value> handle(const std::string& method,
                                         const engine::Value& arguments) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWindow& window();
    void setPreventClose(bool prevent);

    engine::StreamController<engine::Value> events_ =
        engine::StreamController<engine::Value>::broadcast();
    QPointer<QWindow> watched_;
    bool preventClose_ = false;
};

}  // namespace veltrakin::plugins
