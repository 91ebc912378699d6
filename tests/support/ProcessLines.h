#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace plovaxen::testing {

// The lines a running process prints on its standard output, read as they come.
class ProcessLines {
public:
    explicit ProcessLines(QProcess* process) : process_(process) {}

    // Waits for a line after the last one waited for that contains `text`; true when it came.
    bool waitFor(const QString& text, int timeoutMs = 20000) { return waitFrom(next_, text, timeoutMs); }

    // Waits for any line, also one printed before the last one waited for, that contains
    // `text`; for events whose order against the others does not matter.
    bool waitForAnywhere(const QString& text, int timeoutMs = 20000) {
        qsizetype from = 0;
        return waitFrom(from, text, timeoutMs);
    }

    // Every line read so far.
    const QStringList& lines() {
        readAvailable();
        return lines_;
    }
    QString dump() { return lines().join(QLatin1Char('\n')); }

private:
    // Moves `position` past the first matching line at or after it.
    bool waitFrom(qsizetype& position, const QString& text, int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            readAvailable();
            for (; position < lines_.size(); ++position) {
                if (lines_[position].contains(text)) {
                    ++position;
                    return true;
                }
            }
            if (deadline.hasExpired() || !process_->waitForReadyRead(int(deadline.remainingTime()))) return false;
        }
    }

    void readAvailable() {
        while (process_->canReadLine()) lines_.append(QString::fromUtf8(process_->readLine()).trimmed());
    }

    QProcess* process_;
    QStringList lines_;
    qsizetype next_ = 0;
};

}  // namespace plovaxen::testing

// Fails the calling test, showing everything the process printed, unless `text` comes.
#define WAIT_FOR_LINE(output, text) QVERIFY2((output).waitFor(text), qPrintable((output).dump()))
