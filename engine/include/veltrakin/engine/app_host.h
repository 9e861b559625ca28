// What the engine offers the application library: the only engine API that
// app.so uses. The engine loads app.so and calls its two exported entries as
// the first tasks of the event loop, after the host registered its plug-ins:
// first the plug-in registrant, then the application's entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "veltrakin/engine/channels/messenger.h"

class QQmlEngine;
class QQuickItem;

namespace veltrakin::engine {

class AppHost {
  public:
    virtual ~AppHost() = default;

    // Every command-line argument after the program path, as UTF-8.
    virtual const std::vector<std::string>& entryArguments() const = 0;
    // Absolute path of the engine's asset folder inside "data".
    virtual std::string assetFolder() const = 0;
    // The running program's resolved full path.
    virtual std::string programPath() const = 0;
    // The messenger that carries the application's channels to the plug-ins.
    virtual Messenger& messenger() = 0;
    // The QML engine the root view is built with.
    virtual QQmlEngine& qmlEngine() = 0;
    // Hands over the root view: the engine shows it filling the view, takes
    // ownership and drops any earlier root.
    virtual void setRootItem(QQuickItem* root) = 0;
    // The answer to an exit request (a main-window close that nothing
    // prevents, the user logging out): the engine awaits it before the
    // program ends; true lets it end. Without a handler the program ends at
    // once.
    using ExitRequestHandler = std::function<Future<bool>()>;
    virtual void setExitRequestHandler(ExitRequestHandler handler) { (void)handler; }
};

}  // namespace veltrakin::engine

// The two entries app.so exports, and an optional third: the colour (ARGB)
// the view is filled with until the application shows its root, asked once
// when the view is made, before its first frame.
extern "C" {
typedef void (*VeAppEntry)(veltrakin::engine::AppHost* host);
typedef uint32_t (*VeAppColorEntry)(void);
}
#define VE_APP_REGISTER_PLUGINS_SYMBOL "VeltrakinAppRegisterPlugins"
#define VE_APP_MAIN_SYMBOL "VeltrakinAppMain"
#define VE_APP_BACKGROUND_COLOR_SYMBOL "VeltrakinAppBackgroundColor"
