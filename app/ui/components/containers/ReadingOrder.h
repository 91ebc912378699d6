#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// Keeps the children of `container` in the order the screen shows them: top to bottom, and along
// a line from the start side. Assistive technology reads an item's children, and Tab walks
// them, in the order they were added; a list view adds the delegate of a row it makes later (a
// new first entry, a row scrolled back into sight) after all the others, so without this a
// screen reader would read the newest history entry last.
//
//   ListView {
//       id: list
//       ReadingOrder { container: list.contentItem; rightToLeft: list.effectiveLayoutDirection === Qt.RightToLeft }
//   }
//
// The order is mended once the event loop comes round after children come, go or move.
class ReadingOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem* container READ container WRITE setContainer NOTIFY containerChanged)
    // Along a line, the right comes first.
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)

public:
    using QObject::QObject;

    QQuickItem* container() const { return container_; }
    void setContainer(QQuickItem* container);
    bool rightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool rightToLeft);

    // Puts the children in reading order now.
    void mend();

Q_SIGNALS:
    void containerChanged();
    void rightToLeftChanged();

private:
    void childrenCameOrWent();
    void schedule();

    QPointer<QQuickItem> container_;
    bool rightToLeft_ = false;
    bool scheduled_ = false;
};

}  // namespace plovaxen
