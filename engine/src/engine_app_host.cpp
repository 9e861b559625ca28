/*
 * Forwards each AppHost call to the view controller or its engine. Arguments, asset folder and
 * program path come from the engine's project, and the messenger from the engine. The QML engine,
 * root item and exit handler come from the controller.
 */
#include "engine_app_host.h"

#include "engine.h"
#include "view_controller.h"

namespace veltrakin::engine {

const std::vector<std::string>& EngineAppHost::entryArguments() const {
    return controller_.engine.project.arguments;
}

std::string EngineAppHost::assetFolder() const {
    return controller_.engine.project.assetsPath;
}

std::string EngineAppHost::programPath() const {
    return controller_.engine.project.programPath;
}

Messenger& EngineAppHost::messenger() {
    return controller_.engine.messenger;
}

QQmlEngine& EngineAppHost::qmlEngine() {
    return *controller_.qml;
}

void EngineAppHost::setRootItem(QQuickItem* root) {
    controller_.setRootItem(root);
}

void EngineAppHost::setExitRequestHandler(ExitRequestHandler handler) {
    controller_.exitRequestHandler = std::move(handler);
}

}  // namespace veltrakin::engine
