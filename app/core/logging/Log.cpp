/*
 * Filters log messages by one process-wide level, passes them to the attached listeners and
 * formats records as console text. Logger's level methods all go through log, which checks the
 * level, stamps the time and calls LogRoot::publish; publish itself does not filter. Output needs
 * a listener, and printLogRecord has the signature of one.
 */
#include "core/logging/Log.h"

#include "core/logging/LogText.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace plovaxen {
namespace {

struct Root {
    LogLevel level = LogLevel::Info;
    // Weak, so the list does not keep a listener alive; only the token given to the caller does.
    std::vector<std::weak_ptr<LogRoot::Listener>> listeners;
};

// Created on the first call, so a logger used while other statics are being initialised finds it
// ready.
Root& root() {
    static Root instance;
    return instance;
}

}  // namespace

QString logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::All: return QStringLiteral("ALL");
    case LogLevel::Fine: return QStringLiteral("FINE");
    case LogLevel::Info: return QStringLiteral("INFO");
    case LogLevel::Warning: return QStringLiteral("WARNING");
    case LogLevel::Severe: return QStringLiteral("SEVERE");
    }
    // Reached only for a value without an enumerator: 850 gives "850".
    return QString::number(static_cast<int>(level));
}

void LogRoot::setLevel(LogLevel level) { root().level = level; }
LogLevel LogRoot::level() { return root().level; }
bool LogRoot::isLoggable(LogLevel level) { return static_cast<int>(level) >= static_cast<int>(root().level); }

std::shared_ptr<void> LogRoot::addListener(Listener listener) {
    auto owned = std::make_shared<Listener>(std::move(listener));
    auto& listeners = root().listeners;
    // Dropping a token does not shrink the list; expired slots are swept out here, at the next
    // attachment.
    std::erase_if(listeners, [](const auto& weak) { return weak.expired(); });
    listeners.push_back(owned);
    return owned;
}

void LogRoot::publish(const LogRecord& record) {
    // A snapshot, so that a listener may attach or detach listeners while it runs.
    const auto listeners = root().listeners;
    for (const auto& weak : listeners) {
        // The lock holds the listener for the length of its call, even if it drops its own token,
        // and skips one released earlier in the same round.
        if (auto listener = weak.lock()) (*listener)(record);
    }
}

Logger::Logger(QString name) : name_(std::move(name)) {}

void Logger::fine(const QString& message) const { log(LogLevel::Fine, message); }
void Logger::info(const QString& message) const { log(LogLevel::Info, message); }
void Logger::warning(const QString& message, const QString& error, const QString& stackTrace) const {
    log(LogLevel::Warning, message, error, stackTrace);
}
void Logger::severe(const QString& message, const QString& error, const QString& stackTrace) const {
    log(LogLevel::Severe, message, error, stackTrace);
}

void Logger::log(LogLevel level, const QString& message, const QString& error,
                 const QString& stackTrace) const {
    if (!LogRoot::isLoggable(level)) return;
    LogRoot::publish(LogRecord{level, name_, message, std::chrono::system_clock::now(), error, stackTrace});
}

QString formatLogRecord(const LogRecord& record) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(record.time.time_since_epoch());
    const auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    auto micros = (sinceEpoch - seconds).count();
    // The cast to seconds rounds towards zero, so times before 1970 leave a negative remainder.
    // For -1.25 s the seconds are -1 and the remainder -250000; it becomes 750000 and t becomes
    // -2, which again adds up to -1.25.
    if (micros < 0) micros += 1'000'000;
    const std::time_t t = seconds.count() - (sinceEpoch.count() < 0 && micros ? 1 : 0);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(micros / 1000));
    QString line = QString::fromLatin1(stamp);
    // The stamp already ends in milliseconds, so these digits extend it: 123456 prints as .123456,
    // and 123005 as .123005 thanks to the zero padding.
    if (micros % 1000 != 0) line += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
    line += QLatin1Char(' ');
    line += QStringLiteral("[%1]").arg(logLevelName(record.level)).rightJustified(9, QLatin1Char(' '));
    // Whatever slipped into a message or an error from outside, each stays on its one line.
    line += QStringLiteral(" [%1] %2").arg(record.loggerName, escapeForLog(record.message, kWholeLogText));
    if (!record.error.isEmpty()) line += QLatin1Char('\n') + escapeForLog(record.error, kWholeLogText);
    if (!record.stackTrace.isEmpty()) line += QLatin1Char('\n') + record.stackTrace;
    return line;
}

void printLogRecord(const LogRecord& record) {
    const QByteArray bytes = formatLogRecord(record).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Without the flush, a line could sit in the buffer when standard output is a pipe or a file.
    std::fflush(stdout);
}

LogLevel logLevelForArguments(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose"))
               ? LogLevel::All
               : LogLevel::Info;
}

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

}  // namespace plovaxen
