#pragma once

#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include <utility>

namespace plovaxen::testing {

// Every warning and error that Qt and QML report while it catches (from its making until stop()
// or its end): the interface's tests fail on any.
class CaughtWarnings {
public:
    CaughtWarnings() {
        messages().clear();
        previous_ = qInstallMessageHandler(&CaughtWarnings::handle);
    }
    ~CaughtWarnings() { stop(); }
    CaughtWarnings(const CaughtWarnings&) = delete;
    CaughtWarnings& operator=(const CaughtWarnings&) = delete;

    void stop() {
        if (std::exchange(catching_, false)) qInstallMessageHandler(previous_);
    }

    // Stops catching; the test fails when anything was caught.
    void verifyNone() {
        stop();
        QVERIFY2(messages().isEmpty(), qPrintable(text()));
    }

    const QStringList& list() const { return messages(); }
    QString text() const { return messages().join(u'\n'); }
    void add(const QString& message) { messages().append(message); }

private:
    static QStringList& messages() {
        static QStringList caught;
        return caught;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) messages().append(message);
    }

    QtMessageHandler previous_ = nullptr;
    bool catching_ = true;
};

}  // namespace plovaxen::testing
