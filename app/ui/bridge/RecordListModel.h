#pragma once

#include "ui/bridge/KeyedRows.h"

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
// view keeps its scroll position, focus and running animations across updates (KeyedRows.h):
//
//   RecordListModel<PairedDevice> devices_{
//       [](const PairedDevice& d) { return d.fingerprint; },
//       {{"name", [](const PairedDevice& d) { return QVariant(d.displayName()); }},
//        {"address", [](const PairedDevice& d) { return QVariant(d.ip); }}}};
//   devices_.setItems(state.devices);   // in a notifier listener
template <class T>
class RecordListModel final : public KeyedRows<T, RecordListModelBase> {
public:
    using Key = std::function<QVariant(const T&)>;
    using Role = std::pair<QByteArray, std::function<QVariant(const T&)>>;

    RecordListModel(Key key, std::vector<Role> roles, QObject* parent = nullptr)
        : KeyedRows<T, RecordListModelBase>(parent), key_(std::move(key)), roles_(std::move(roles)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(this->items_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int column = role - Qt::UserRole;
        if (!this->checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid) || column < 0 ||
            column >= int(roles_.size()))
            return {};
        return roles_[size_t(column)].second(this->items_[size_t(index.row())]);
    }

    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (size_t i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + int(i), roles_[i].first);
        return names;
    }

    // Records need operator==.
    void setItems(std::vector<T> next) {
        if (this->replaceRows(std::move(next), key_)) Q_EMIT this->countChanged();
    }

private:
    Key key_;
    std::vector<Role> roles_;
};

}  // namespace plovaxen
