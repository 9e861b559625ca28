/*
 * Adapts the engine's application host to the start-up's toolkit port. bind requires Qt's
 * application object and installs a Qt scheduler only when none is current. The destructor
 * uninstalls that scheduler only if it is still the current one. showEmptyRoot builds a
 * single-rectangle QML root in the given colour.
 */
#include "app/platform/engine_toolkit.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <cstdio>
#include <stdexcept>

#include "veltrakin/engine/async/qt_scheduler.h"

namespace veltrakin::platform {

EngineToolkit::EngineToolkit(engine::AppHost& host) : host_(host) {}

EngineToolkit::~EngineToolkit() {
    // Clearing only the scheduler this object installed leaves one set elsewhere in place, and
    // leaves no pointer to the destroyed one current.
    if (ownScheduler_ && engine::Scheduler::hasCurrent() &&
        &engine::Scheduler::current() == ownScheduler_.get()) {
        engine::Scheduler::setCurrent(nullptr);
    }
}

void EngineToolkit::bind() {
    if (!QCoreApplication::instance()) {
        throw std::runtime_error("toolkit_unbound: no application object");
    }
    if (!engine::Scheduler::hasCurrent()) {
        ownScheduler_ = std::make_unique<engine::QtScheduler>();
        engine::Scheduler::setCurrent(ownScheduler_.get());
    }
}

QQmlEngine* EngineToolkit::qmlEngine() {
    return &host_.qmlEngine();
}

void EngineToolkit::showEmptyRoot(std::uint32_t argb) {
    char color[16];
    // The colour is written as #AARRGGBB: 0xFF102030 gives "#FF102030", which fits the 16-byte
    // buffer with room to spare.
    std::snprintf(color, sizeof color, "#%08X", argb);
    QQmlComponent component(&host_.qmlEngine());
    component.setData(QByteArray("import QtQuick\nRectangle { color: \"") + color + "\" }\n",
                      QUrl(QStringLiteral("qrc:/veltrakin/empty_root.qml")));
    // create needs a component that is ready, so one that is still loading is reported as a
    // failure.
    if (component.isLoading()) {
        throw std::runtime_error("root_view_failed: still loading");
    }
    QObject* object = component.create();
    auto* item = qobject_cast<QQuickItem*>(object);
    // Anything that is not a QQuickItem, including a null result, is freed and reported with the
    // component's status and errors.
    if (!item) {
        delete object;
        throw std::runtime_error("root_view_failed: " + std::to_string(component.status()) + " " +
                                 component.errorString().toStdString());
    }
    host_.setRootItem(item);
}

}  // namespace veltrakin::platform
