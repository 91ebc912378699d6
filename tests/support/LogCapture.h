#pragma once

#include "core/logging/Log.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace plovaxen::testing {

// The log records at or above a level while the capture lives. A level below the root's lowers
// the root to it meanwhile (FINE records are written as with -v); the root level is restored
// when the capture goes.
class LogCapture {
public:
    explicit LogCapture(LogLevel least = LogLevel::Warning)
        : rootLevel_(LogRoot::level()),
          token_(LogRoot::addListener([this, least](const LogRecord& record) {
              if (record.level >= least) records.append(record);
          })) {
        if (least < rootLevel_) LogRoot::setLevel(least);
    }
    ~LogCapture() { LogRoot::setLevel(rootLevel_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages, in order.
    QStringList messages() const {
        QStringList texts;
        for (const LogRecord& record : records) texts << record.message;
        return texts;
    }
    // The messages of one logger, in order.
    QStringList messages(const QString& logger) const {
        QStringList texts;
        for (const LogRecord& record : records)
            if (record.loggerName == logger) texts << record.message;
        return texts;
    }

    QList<LogRecord> records;

private:
    LogLevel rootLevel_;
    std::shared_ptr<void> token_;
};

}  // namespace plovaxen::testing
