// What the tests that render the root view offscreen share: finding an item
// by name, showing the view in its window, and turning the loop until the
// window is laid out.
#pragma once

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::app::testing {

// The first visible item named `name` at or below `from`.
inline QQuickItem* findItem(QQuickItem* from, const QString& name) {
    if (from->objectName() == name && from->isVisible()) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Puts the view over the whole window, shows the window and waits until it
// is exposed; false when it never was.
[[nodiscard]] inline bool showFilling(QQuickWindow& window, QQuickItem* view) {
    view->setParentItem(window.contentItem());
    view->setSize(window.size());
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Turns the loop and Qt's events, then renders once so that every item is
// laid out where a click would find it.
inline void pump(engine::ManualScheduler& loop, QQuickWindow& window) {
    for (int i = 0; i < 3; ++i) {
        loop.runUntilIdle();
        QCoreApplication::processEvents();
    }
    if (window.isExposed()) {
        window.grabWindow();
    }
}

}  // namespace veltrakin::app::testing
