/*
 * Finds items by walking the window's visual tree and asking each shown item's accessible
 * interface for its role and name. The finders share that walk, and those that want a single item
 * give null when several match. Input goes to the window as test events at scene positions, not to
 * the item itself, so whatever lies on top receives it. The last pointer position is remembered
 * between calls, which lets a held drag be released later.
 */
#include "SceneDriver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>

namespace plovaxen::testing {

namespace {

bool isShown(QQuickItem* item) {
    return item->isVisible() && item->width() > 0 && item->height() > 0;
}

// Visits a parent before its children. An item that is hidden or has no size ends the walk there,
// so children of a zero-sized wrapper are not found.
void collect(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
    if (!item || !isShown(item)) return;
    visit(item);
    for (QQuickItem* child : item->childItems()) collect(child, visit);
}

QAccessible::Role roleOf(QQuickItem* item) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->role() : QAccessible::NoRole;
}

}  // namespace

QString SceneDriver::nameOf(QQuickItem* item) {
    QAccessibleInterface* accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

bool SceneDriver::isChecked(QQuickItem* item) {
    QAccessibleInterface* accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible && accessible->state().checked;
}

QList<QQuickItem*> SceneDriver::findAll(QAccessible::Role role, const QString& name) const {
    QList<QQuickItem*> found;
    collect(window_.contentItem(), [&](QQuickItem* item) {
        // An empty name matches every item of the role.
        if (roleOf(item) == role && (name.isEmpty() || nameOf(item) == name)) found.append(item);
    });
    // Compares scene positions exactly: an item at y 39.5 comes before one at y 40, however far
    // right it is. Items at the same point keep their tree order.
    std::stable_sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

QQuickItem* SceneDriver::find(QAccessible::Role role, const QString& name) const {
    const QList<QQuickItem*> found = findAll(role, name);
    return found.size() == 1 ? found.first() : nullptr;
}

QQuickItem* SceneDriver::findNamed(const QString& name) const {
    QList<QQuickItem*> found;
    collect(window_.contentItem(), [&](QQuickItem* item) {
        // Leaves out static text, as a button and the label inside it may have the same name and
        // would count as two.
        if (nameOf(item) == name && roleOf(item) != QAccessible::StaticText) found.append(item);
    });
    return found.size() == 1 ? found.first() : nullptr;
}

QStringList SceneDriver::names(QAccessible::Role role) const {
    QStringList shown;
    for (QQuickItem* item : findAll(role)) shown.append(nameOf(item));
    return shown;
}

QQuickItem* SceneDriver::findType(const QString& typeName) const {
    QQuickItem* found = nullptr;
    collect(window_.contentItem(), [&](QQuickItem* item) {
        // QML types get class names such as ItemListView_QMLTYPE_12. The underscore keeps
        // "ItemList" from matching that one.
        if (!found && QString::fromLatin1(item->metaObject()->className()).startsWith(typeName + u'_')) found = item;
    });
    return found;
}

QString SceneDriver::focusedName() const {
    for (QQuickItem* item = window_.activeFocusItem(); item; item = item->parentItem()) {
        const QString name = nameOf(item);
        if (!name.isEmpty()) return name;
    }
    return {};
}

// An item of 100 by 40 whose corner is at (20, 30) in the scene gives (70, 50).
QPoint SceneDriver::centreOf(QQuickItem* item) const {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void SceneDriver::click(QQuickItem* item) {
    if (!item) {
        // Marks the test as failed and sends no event, so a finder's null can be passed straight
        // in.
        QTest::qFail("There is nothing to click", __FILE__, __LINE__);
        return;
    }
    click(centreOf(item));
}

void SceneDriver::click(QPoint at) {
    pointer_ = at;
    QTest::mouseClick(&window_, Qt::LeftButton, {}, at);
}

void SceneDriver::drag(QPoint from, QPoint by, int steps, bool hold) {
    pointer_ = from;
    QTest::mousePress(&window_, Qt::LeftButton, {}, from);
    for (int step = 1; step <= steps; ++step) {
        // Multiplies before dividing, so the last step lands exactly on from + by. For a move of
        // -100 in 12 steps the first is at -8, rounded from -8.33.
        pointer_ = from + by * step / steps;
        QTest::mouseMove(&window_, pointer_, 8);
    }
    if (!hold) release();
}

void SceneDriver::release() {
    // Lets go where the last click or move was, which is how a held drag ends in its place.
    QTest::mouseRelease(&window_, Qt::LeftButton, {}, pointer_, 8);
}

void SceneDriver::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&window_, key, modifiers);
}

void SceneDriver::type(const QString& text) {
    for (const QChar c : text) {
        // Qt's key codes for ASCII letters are those of the capitals, so "a" is sent as Key_A with
        // the text "a". Other characters have only their text to go by.
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, &window_, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &window_, key, QString(c), Qt::NoModifier);
    }
}

}  // namespace plovaxen::testing
