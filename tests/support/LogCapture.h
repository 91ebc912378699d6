#pragma once

#include "core/logging/Log.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace plovaxen::testing {

// Every log record written while it lives, FINE ones included (as with -v); the root level is
// restored when it goes.
class LogCapture {
public:
    LogCapture() : level_(LogRoot::level()) {
        LogRoot::setLevel(LogLevel::All);
        listener_ = LogRoot::addListener([this](const LogRecord& record) { records << record; });
    }
    ~LogCapture() { LogRoot::setLevel(level_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages of one logger at one level, in order.
    QStringList messages(const QString& logger, LogLevel level) const {
        QStringList found;
        for (const auto& record : records)
            if (record.loggerName == logger && record.level == level) found << record.message;
        return found;
    }

    QList<LogRecord> records;

private:
    LogLevel level_;
    std::shared_ptr<void> listener_;
};

}  // namespace plovaxen::testing
