#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <functional>
#include <vector>

namespace plovaxen {

// The part of RecordListModel that moc sees: the count QML binds to.
class RecordListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;
    int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();
};

// A list model over records for QML views: each role is a name and a function of the record.
// setItems() takes the new list and tells the view only what changed, matching rows by key, so a
// view keeps its scroll position, focus and running animations across updates:
//
//   RecordListModel<PairedDevice> devices_{
//       [](const PairedDevice& d) { return d.fingerprint; },
//       {{"name", [](const PairedDevice& d) { return QVariant(d.displayName()); }},
//        {"address", [](const PairedDevice& d) { return QVariant(d.ip); }}}};
//   devices_.setItems(state.devices);   // in a notifier listener
template <class T>
class RecordListModel final : public RecordListModelBase {
public:
    using Key = std::function<QVariant(const T&)>;
    using Role = std::pair<QByteArray, std::function<QVariant(const T&)>>;

    RecordListModel(Key key, std::vector<Role> roles, QObject* parent = nullptr)
        : RecordListModelBase(parent), key_(std::move(key)), roles_(std::move(roles)) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(items_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        const int column = role - Qt::UserRole;
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || column < 0 || column >= int(roles_.size()))
            return {};
        return roles_[size_t(column)].second(items_[size_t(index.row())]);
    }

    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (size_t i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + int(i), roles_[i].first);
        return names;
    }

    const std::vector<T>& items() const { return items_; }

    // Rows whose key left the list are removed, new keys inserted, moved keys moved, and rows
    // whose record changed report their data changed. Records need operator==.
    void setItems(std::vector<T> next) {
        const int before = int(items_.size());
        // Removals first, from the end, so the indexes ahead stay valid.
        for (int row = int(items_.size()) - 1; row >= 0; --row) {
            if (indexOfKey(next, key_(items_[size_t(row)]), 0) < 0) {
                beginRemoveRows({}, row, row);
                items_.erase(items_.begin() + row);
                endRemoveRows();
            }
        }
        for (int row = 0; row < int(next.size()); ++row) {
            const T& wanted = next[size_t(row)];
            const int found = indexOfKey(items_, key_(wanted), row);
            if (found < 0) {
                beginInsertRows({}, row, row);
                items_.insert(items_.begin() + row, wanted);
                endInsertRows();
                continue;
            }
            if (found != row) {
                beginMoveRows({}, found, found, {}, row);
                T moved = std::move(items_[size_t(found)]);
                items_.erase(items_.begin() + found);
                items_.insert(items_.begin() + row, std::move(moved));
                endMoveRows();
            }
            if (!(items_[size_t(row)] == wanted)) {
                items_[size_t(row)] = wanted;
                Q_EMIT dataChanged(index(row), index(row));
            }
        }
        if (int(items_.size()) != before) Q_EMIT countChanged();
    }

private:
    int indexOfKey(const std::vector<T>& list, const QVariant& key, int from) const {
        for (int i = from; i < int(list.size()); ++i)
            if (key_(list[size_t(i)]) == key) return i;
        return -1;
    }

    Key key_;
    std::vector<Role> roles_;
    std::vector<T> items_;
};

}  // namespace plovaxen
