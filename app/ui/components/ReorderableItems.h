#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The row a drag ends on: the drop index counts the gaps of the list before the move (0 above
// the first row, count below the last), so a row moved down lands one above its drop index.
int reorderedIndex(int oldIndex, int dropIndex);

// ItemListView's own copy of its items, in the order the user dragged them into. A new list from
// the owner (any change of `items`) replaces the copy and with it a dragged order; until then
// the rows keep the user's order. Each row offers its item as `modelData`.
class ReorderableItems : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    QVariantList items() const { return items_; }
    void setItems(const QVariantList& items);
    int count() const { return int(items_.size()); }

    // Moves the row at `oldIndex` to the gap `dropIndex` and returns its new index, or -1 when
    // nothing moves (a drop on its own place or out of range).
    Q_INVOKABLE int move(int oldIndex, int dropIndex);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void itemsChanged();

private:
    QVariantList items_;
};

}  // namespace plovaxen
