/*
 * Turns each new state of the log into row signals for the view. follow() asks droppedFront()
 * where the shown lines continue in the new list, removes the rows before that point and appends
 * the rest. data() formats the time on each request, which is why retell() only has to signal.
 */
#include "ui/screens/networklog/NetworkLogLines.h"

#include "ui/screens/networklog/DiagnosticsText.h"

namespace plovaxen {

namespace {

enum Role { timeRole = Qt::UserRole, textRole };

}  // namespace

NetworkLogLines::NetworkLogLines(std::function<QString(const QDateTime&)> formatTime, QObject* parent)
    : QAbstractListModel(parent), formatTime_(std::move(formatTime)) {}

// Tries the smallest drop first: with A B C shown and B C D next, 0 fails on A against B and 1
// matches B C, so the result is 1. Without an overlap every shown line counts as dropped. kept is
// at least 1, so the size check also keeps next[0] from being read on an empty list.
qsizetype NetworkLogLines::droppedFront(const ChunkedList<LogEntry>& next) const {
    for (qsizetype dropped = 0; dropped < lines_.size(); ++dropped) {
        const qsizetype kept = lines_.size() - dropped;
        if (kept > next.size() || !(lines_[dropped] == next[0])) continue;
        bool overlaps = true;
        for (qsizetype i = 1; i < kept && overlaps; ++i) overlaps = lines_[dropped + i] == next[i];
        if (overlaps) return dropped;
    }
    return lines_.size();
}

void NetworkLogLines::follow(const ChunkedList<LogEntry>& next) {
    const qsizetype dropped = droppedFront(next);
    if (dropped > 0) {
        beginRemoveRows({}, 0, int(dropped) - 1);
        lines_.keepLast(lines_.size() - dropped);
        endRemoveRows();
    }
    // lines_ now begins next or is empty, so the new rows start at its size.
    if (next.size() > lines_.size()) {
        beginInsertRows({}, int(lines_.size()), int(next.size()) - 1);
        lines_ = next;
        endInsertRows();
    } else {
        // The same lines: the new list shares them and takes their place.
        lines_ = next;
    }
}

void NetworkLogLines::retell() {
    if (!lines_.isEmpty()) Q_EMIT dataChanged(index(0), index(int(lines_.size()) - 1), {timeRole});
}

int NetworkLogLines::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant NetworkLogLines::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const LogEntry& entry = lines_[index.row()];
    switch (role) {
    case timeRole:
        return bracketedTime(formatTime_(entry.timestamp));
    case textRole:
        return entry.log;
    default:
        return {};
    }
}

QHash<int, QByteArray> NetworkLogLines::roleNames() const {
    return {{timeRole, "time"}, {textRole, "text"}};
}

}  // namespace plovaxen
