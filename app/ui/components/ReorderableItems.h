#pragma once

#include "ui/bridge/KeyedRows.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The row a drag ends on: the drop index counts the gaps of the list before the move (0 above
// the first row, count below the last), so a row moved down lands one above its drop index.
int reorderedIndex(int oldIndex, int dropIndex);

// ItemListView's own copy of its items, in the order the user dragged them into. A new list from
// the owner (any change of `items`) replaces the copy and with it a dragged order; until then
// the rows keep the user's order. Rows are matched by `keyName` (a member of map items, such as
// "fingerprint"; the item itself when empty), so a new list that holds the rows in the order
// they already show changes nothing on screen: the rows, and the keyboard's focus in them, stay.
// Each row offers its item as `modelData`.
class ReorderableItems : public KeyedRows<QVariant, QAbstractListModel> {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QString keyName MEMBER keyName_ NOTIFY keyNameChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    using KeyedRows::KeyedRows;

    QVariantList items() const { return QVariantList(items_.begin(), items_.end()); }
    void setItems(const QVariantList& items);
    int count() const { return int(items_.size()); }

    // The item shown at `index`, or nothing.
    Q_INVOKABLE QVariant at(int index) const;

    // Moves the row at `oldIndex` to the gap `dropIndex` and returns its new index, or -1 when
    // nothing moves (a drop on its own place or out of range).
    Q_INVOKABLE int move(int oldIndex, int dropIndex);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void itemsChanged();
    void keyNameChanged();

private:
    QVariant keyOf(const QVariant& item) const;

    QString keyName_;
};

}  // namespace plovaxen
