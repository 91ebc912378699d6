#pragma once

#include "core/records/RecordTraits.h"

#include <QDateTime>
#include <QString>

#include <string_view>

namespace plovaxen {

// One line of the network log.
struct LogEntry {
    static constexpr std::string_view recordName = "LogEntry";

    QDateTime timestamp;
    QString log;

    bool operator==(const LogEntry&) const = default;
};
BOOST_DESCRIBE_STRUCT(LogEntry, (), (timestamp, log))

}  // namespace plovaxen
