// A person's walk through a window with the keyboard: Tab or Shift+Tab
// presses, and at each one what took the focus and whether it shows it. A
// button or switch shows it by the shared focus ring; a text field and a
// dropdown by their own focused frame.
#pragma once

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

namespace veltrakin::matchmaking::testing {

struct FocusStop {
    QQuickItem* item = nullptr;
    QString name;  // its objectName, or the nearest named ancestor's
    bool shown = false;
};

inline QString nameOf(QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (!item->objectName().isEmpty()) {
            return item->objectName();
        }
    }
    return {};
}

inline bool showsFocus(QQuickItem* item) {
    if (item == nullptr) {
        return false;
    }
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit") ||
        item->inherits("QQuickComboBox")) {
        return true;
    }
    const auto* ring = item->findChild<QQuickItem*>(QStringLiteral("focusRing"));
    if (ring == nullptr || !ring->isVisible()) {
        return false;
    }
    // Drawn, too: not inside something transparent.
    qreal opacity = 1;
    for (const QQuickItem* up = ring; up != nullptr; up = up->parentItem()) {
        opacity *= up->opacity();
    }
    return opacity > 0.5;
}

inline FocusStop focusStop(QQuickWindow& window) {
    QQuickItem* focused = window.activeFocusItem();
    return {focused, nameOf(focused), showsFocus(focused)};
}

// Presses the key `presses` times; the stop after each press.
inline std::vector<FocusStop> walk(QQuickWindow& window, const std::function<void()>& pump,
                                   int presses, Qt::Key key = Qt::Key_Tab) {
    std::vector<FocusStop> stops;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(&window, key);
        pump();
        stops.push_back(focusStop(window));
    }
    return stops;
}

// Tab until the item named `name` has the focus, at most `presses` times.
inline bool tabTo(QQuickWindow& window, const std::function<void()>& pump, const QString& name,
                  int presses = 60) {
    for (int i = 0; i < presses; ++i) {
        if (nameOf(window.activeFocusItem()) == name) {
            return true;
        }
        QTest::keyClick(&window, Qt::Key_Tab);
        pump();
    }
    return nameOf(window.activeFocusItem()) == name;
}

// Key presses for a text (ASCII) into whatever has the focus.
inline void typeKeys(QQuickWindow& window, const char* text) {
    for (; *text != '\0'; ++text) {
        QTest::keyClick(&window, *text);
    }
}

inline std::vector<QString> names(const std::vector<FocusStop>& stops) {
    std::vector<QString> out;
    for (const FocusStop& stop : stops) {
        out.push_back(stop.name);
    }
    return out;
}

inline bool inside(QQuickItem* item, QQuickItem* area) {
    for (; item != nullptr; item = item->parentItem()) {
        if (item == area) {
            return true;
        }
    }
    return false;
}

// Every name of `wanted` among the stops, and every stop showing its focus
// (and, when `area` is given, inside it).
inline void expectReachedAndShown(const std::vector<FocusStop>& stops,
                                  const std::vector<QString>& wanted, QQuickItem* area = nullptr) {
    const std::vector<QString> reached = names(stops);
    for (const QString& name : wanted) {
        EXPECT_NE(std::find(reached.begin(), reached.end(), name), reached.end())
            << name.toStdString() << " never took the focus";
    }
    for (const FocusStop& stop : stops) {
        EXPECT_TRUE(stop.shown) << stop.name.toStdString() << " shows no focus";
        if (area != nullptr) {
            EXPECT_TRUE(inside(stop.item, area)) << stop.name.toStdString() << " is outside";
        }
    }
}

}  // namespace veltrakin::matchmaking::testing
