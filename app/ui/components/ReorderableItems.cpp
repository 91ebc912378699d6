/*
 * A list model of QVariants: setItems() replaces the list matching rows by key, move() shifts one
 * row to a drop position, and both announce itemsChanged.
 */
#include "ui/components/ReorderableItems.h"

namespace plovaxen {

// `dropIndex` is a gap between rows, counted before the move. Taking the row out shifts later gaps
// down: row 1 dropped at 3 ends at 2, while row 3 dropped at 1 ends at 1.
int reorderedIndex(int oldIndex, int dropIndex) {
    return oldIndex < dropIndex ? dropIndex - 1 : dropIndex;
}

QVariant ReorderableItems::keyOf(const QVariant& item) const {
    return keyName_.isEmpty() ? item : item.toMap().value(keyName_);
}

void ReorderableItems::setItems(const QVariantList& items) {
    replaceRows(std::vector<QVariant>(items.begin(), items.end()), [this](const QVariant& item) { return keyOf(item); });
    Q_EMIT itemsChanged();
}

QVariant ReorderableItems::at(int index) const {
    return index >= 0 && index < count() ? items_[size_t(index)] : QVariant();
}

int ReorderableItems::move(int oldIndex, int dropIndex) {
    const int count = this->count();
    if (oldIndex < 0 || oldIndex >= count || dropIndex < 0 || dropIndex > count) return -1;
    const int newIndex = reorderedIndex(oldIndex, dropIndex);
    // Both gaps beside a row leave it in place: for row 2, drops at 2 and 3 both give 2.
    if (newIndex == oldIndex) return -1;
    moveRow(oldIndex, newIndex);
    Q_EMIT itemsChanged();
    return newIndex;
}

int ReorderableItems::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ReorderableItems::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::UserRole) return {};
    return items_[size_t(index.row())];
}

QHash<int, QByteArray> ReorderableItems::roleNames() const {
    return {{Qt::UserRole, "modelData"}};
}

}  // namespace plovaxen
