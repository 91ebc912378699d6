#pragma once

#include <QVariant>

#include <functional>
#include <vector>

namespace plovaxen {

// The rows of a list model (`Base`, a QAbstractListModel) over values of `T`, replaced by a new
// list in place: rows are matched by key, so a view keeps each row's delegate — and with it the
// keyboard's focus, the scroll position and running animations — across the change. Only what
// changed is reported: rows whose key left are removed, new keys inserted, moved keys moved, and
// rows whose value changed report their data changed. Keys may repeat; rows left over at the end
// are removed.
template <class T, class Base>
class KeyedRows : public Base {
public:
    using Key = std::function<QVariant(const T&)>;
    using Base::Base;

    const std::vector<T>& items() const { return items_; }

protected:
    // `T` needs operator==. True when the number of rows changed.
    bool replaceRows(std::vector<T> next, const Key& key) {
        const size_t before = items_.size();
        // Removals first, from the end, so the indexes ahead stay valid.
        for (int row = int(items_.size()) - 1; row >= 0; --row) {
            if (indexOfKey(next, key(items_[size_t(row)]), 0, key) < 0) {
                Base::beginRemoveRows({}, row, row);
                items_.erase(items_.begin() + row);
                Base::endRemoveRows();
            }
        }
        for (int row = 0; row < int(next.size()); ++row) {
            const T& wanted = next[size_t(row)];
            const int found = indexOfKey(items_, key(wanted), row, key);
            if (found < 0) {
                Base::beginInsertRows({}, row, row);
                items_.insert(items_.begin() + row, wanted);
                Base::endInsertRows();
                continue;
            }
            if (found != row) moveRow(found, row);
            if (!(items_[size_t(row)] == wanted)) {
                items_[size_t(row)] = wanted;
                Q_EMIT Base::dataChanged(Base::index(row), Base::index(row));
            }
        }
        // A key the old list held more often than the new one leaves its extra rows behind.
        if (items_.size() > next.size()) {
            Base::beginRemoveRows({}, int(next.size()), int(items_.size()) - 1);
            items_.resize(next.size());
            Base::endRemoveRows();
        }
        return items_.size() != before;
    }

    // Moves row `from` so that it ends at index `to`.
    void moveRow(int from, int to) {
        // Qt names the row before which the moved one lands, counted before the move.
        Base::beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        T moved = std::move(items_[size_t(from)]);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(moved));
        Base::endMoveRows();
    }

    std::vector<T> items_;

private:
    static int indexOfKey(const std::vector<T>& list, const QVariant& wanted, int from, const Key& key) {
        for (int i = from; i < int(list.size()); ++i)
            if (key(list[size_t(i)]) == wanted) return i;
        return -1;
    }
};

}  // namespace plovaxen
