// The window-manager plug-in on "veltrakin/window_manager": the application's
// control of the main window (the top-level window that holds the engine's
// view). With closing prevented, every close request of the window becomes a
// {"event": "close"} on "veltrakin/window_manager/events" and the window
// stays. "destroy" ends the program with exit code 0 without a close request.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include "ve/async/stream.h"
#include "veltrakin/engine/method_channel_plugin.h"

namespace ve::plugins {

class WindowManagerPlugin : public QObject, public MethodChannelPlugin {
  public:
    explicit WindowManagerPlugin(PluginRegistrar& registrar);
    ~WindowManagerPlugin() override;

    static std::string eventChannel();

  protected:
    Future<Value> handle(const std::string& method, const Value& arguments) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWindow& window();
    void setPreventClose(bool prevent);

    StreamController<Value> events_ = StreamController<Value>::broadcast();
    QPointer<QWindow> watched_;
    bool preventClose_ = false;
};

}  // namespace ve::plugins
