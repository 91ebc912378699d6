#pragma once

#include "core/records/LogEntry.h"
#include "core/state/ChunkedList.h"

#include <QAbstractListModel>

#include <functional>

namespace plovaxen {

// The network log's lines as the page lists them (roles: time, the bracketed "[13:05:09]", and
// text), oldest first. A new list from the log is taken in as what it is almost always: lines
// gone from the front and lines added at the end. Only those rows are removed and inserted, so a
// command's line costs the page one new row, not a rebuild of up to 300; any other change
// replaces every row.
class NetworkLogLines : public QAbstractListModel {
    Q_OBJECT

public:
    // `formatTime`: a line's time as the page shows it, without the brackets.
    explicit NetworkLogLines(std::function<QString(const QDateTime&)> formatTime, QObject* parent = nullptr);

    void follow(const ChunkedList<LogEntry>& next);
    // The times are written again (the language changed).
    void retell();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // How many lines `next` lost at the front, if the rest of the shown lines begin it.
    qsizetype droppedFront(const ChunkedList<LogEntry>& next) const;

    std::function<QString(const QDateTime&)> formatTime_;
    ChunkedList<LogEntry> lines_;
};

}  // namespace plovaxen
