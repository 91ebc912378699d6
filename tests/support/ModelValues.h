#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QVariant>

namespace plovaxen::testing {

// What a QML view reads from `model` at `row` under the role named `role` ("title").
inline QVariant roleValue(const QAbstractItemModel* model, int row, const QByteArray& role) {
    return model->data(model->index(row, 0), model->roleNames().key(role, -1));
}

}  // namespace plovaxen::testing
