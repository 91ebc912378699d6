#include "ui/components/ReorderableItems.h"

namespace plovaxen {

int reorderedIndex(int oldIndex, int dropIndex) {
    return oldIndex < dropIndex ? dropIndex - 1 : dropIndex;
}

void ReorderableItems::setItems(const QVariantList& items) {
    beginResetModel();
    items_ = items;
    endResetModel();
    Q_EMIT itemsChanged();
}

int ReorderableItems::move(int oldIndex, int dropIndex) {
    const int count = int(items_.size());
    if (oldIndex < 0 || oldIndex >= count || dropIndex < 0 || dropIndex > count) return -1;
    const int newIndex = reorderedIndex(oldIndex, dropIndex);
    if (newIndex == oldIndex) return -1;
    // Qt's move names the row before which the moved row lands, as the drop index does.
    beginMoveRows({}, oldIndex, oldIndex, {}, dropIndex);
    items_.move(oldIndex, newIndex);
    endMoveRows();
    return newIndex;
}

int ReorderableItems::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant ReorderableItems::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::UserRole) return {};
    return items_.at(index.row());
}

QHash<int, QByteArray> ReorderableItems::roleNames() const {
    return {{Qt::UserRole, "modelData"}};
}

}  // namespace plovaxen
