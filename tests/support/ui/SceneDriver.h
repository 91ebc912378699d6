#pragma once

#include <QAccessible>
#include <QList>
#include <QPoint>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace plovaxen::testing {

// Uses a shown window as a person does, the way the end-to-end tests do through the
// accessibility tree: finds items by their accessible role and name, and clicks, drags and types
// at their place in the window.
class SceneDriver {
public:
    explicit SceneDriver(QQuickWindow& window) : window_(window) {}

    // The shown items with this role (and this name, when one is given), top to bottom, then
    // from the left.
    QList<QQuickItem*> findAll(QAccessible::Role role, const QString& name = {}) const;
    // The only shown item with this role and name; null when there is none or more than one.
    QQuickItem* find(QAccessible::Role role, const QString& name) const;
    // The only shown item of any role with this name; null when there is none or more than one.
    QQuickItem* findNamed(const QString& name) const;
    // The names of the shown items with this role, top to bottom.
    QStringList names(QAccessible::Role role) const;
    // The first shown item whose QML type is named `typeName` (as "ItemListView"), else null.
    QQuickItem* findType(const QString& typeName) const;

    static QString nameOf(QQuickItem* item);
    static bool isChecked(QQuickItem* item);
    // The accessible name of the item that has the keyboard's focus, or of its nearest named
    // ancestor.
    QString focusedName() const;

    QPoint centreOf(QQuickItem* item) const;
    void click(QQuickItem* item);
    void click(QPoint at);
    // Presses the left button at `from`, moves by `by` in `steps` moves (a few ms apart), and
    // releases there unless told to hold (then release() does).
    void drag(QPoint from, QPoint by, int steps = 12, bool hold = false);
    void release();
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void type(const QString& text);

private:
    QQuickWindow& window_;
    QPoint pointer_;
};

}  // namespace plovaxen::testing
