// A com.canonical.dbusmenu layout as the tests read it back over D-Bus.
#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QVariantMap>
#include <vector>

namespace veltrakin::desktop_background::testing {

// One item of a layout.
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuNode> children;
};

inline MenuNode readMenuNode(const QDBusArgument& argument) {
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.push_back(readMenuNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

}  // namespace veltrakin::desktop_background::testing
