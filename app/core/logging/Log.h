#pragma once

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace plovaxen {

// Levels by value; the root level filters every logger alike (there are no per-logger levels).
enum class LogLevel : int { All = 0, Fine = 500, Info = 800, Warning = 900, Severe = 1000 };

QString logLevelName(LogLevel level);

struct LogRecord {
    LogLevel level = LogLevel::Info;
    QString loggerName;
    QString message;
    std::chrono::system_clock::time_point time;
    QString error;       // empty when the record carries no error
    QString stackTrace;  // empty when the record carries no stack trace
};

// The root of all loggers: its level and the stream of records that pass it.
class LogRoot {
public:
    using Listener = std::function<void(const LogRecord&)>;

    static void setLevel(LogLevel level);
    static LogLevel level();
    static bool isLoggable(LogLevel level);

    // Listeners stay attached until the returned token is destroyed.
    [[nodiscard]] static std::shared_ptr<void> addListener(Listener listener);
    static void publish(const LogRecord& record);
};

class Logger {
public:
    explicit Logger(QString name);

    const QString& name() const { return name_; }

    void fine(const QString& message) const;
    void info(const QString& message) const;
    void warning(const QString& message, const QString& error = {}, const QString& stackTrace = {}) const;
    void severe(const QString& message, const QString& error = {}, const QString& stackTrace = {}) const;
    void log(LogLevel level, const QString& message, const QString& error = {},
             const QString& stackTrace = {}) const;

private:
    QString name_;
};

// The console line(s) of one record: local time with milliseconds (and microseconds when not
// zero), the level in brackets padded on the left to 9 characters, the logger in brackets and
// the message; then the error and the stack trace on lines of their own.
QString formatLogRecord(const LogRecord& record);

// Writes formatLogRecord to standard output.
void printLogRecord(const LogRecord& record);

// The level the command-line arguments ask for: All with exactly "-v" or "--verbose", else Info.
LogLevel logLevelForArguments(const QStringList& arguments);

// An exception's message as text, for a log line or an error shown to the user.
QString errorText(const std::exception& error);

}  // namespace plovaxen
