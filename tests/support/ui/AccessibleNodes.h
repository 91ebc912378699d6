#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QStringList>

namespace plovaxen::testing {

// The names of the accessible nodes of `role` under `item`, in the order assistive technology
// reads them (depth first, children in their order).
inline QStringList accessibleNames(QQuickItem* item, QAccessible::Role role) {
    QStringList names;
    const auto walk = [&names, role](const auto& self, QAccessibleInterface* node) -> void {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child) continue;
            if (child->role() == role) names << child->text(QAccessible::Name);
            self(self, child);
        }
    };
    if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item)) walk(walk, node);
    return names;
}

}  // namespace plovaxen::testing
