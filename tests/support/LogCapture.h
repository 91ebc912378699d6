#pragma once

#include "core/logging/Log.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace plovaxen::testing {

// The log records at or above a level while the capture lives.
class LogCapture {
public:
    explicit LogCapture(LogLevel least = LogLevel::Warning)
        : token_(LogRoot::addListener([this, least](const LogRecord& record) {
              if (record.level >= least) records.append(record);
          })) {}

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
    std::shared_ptr<void> token_;
};

}  // namespace plovaxen::testing
