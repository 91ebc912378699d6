/*
 * Pins the exact text that formatLogRecord produces, the level that logLevelForArguments picks,
 * and the filtering between a Logger and the listeners on LogRoot. The formatting tests build a
 * LogRecord by hand around one fixed local time, so they need neither a logger nor a listener. The
 * filter test goes the whole way instead: a Logger writes, the root level decides, and a listener
 * collects what gets through.
 */
#include "TestMain.h"
#include "core/logging/Log.h"

#include <QtTest>

using namespace plovaxen;

class TestLogFormat : public QObject {
    Q_OBJECT

    static std::chrono::system_clock::time_point localTime(int micros) {
        // The fields are local calendar time and mktime converts them, so the expected text holds
        // in whatever time zone the test runs. Months count from 0, so 2 is March.
        std::tm tm{};
        tm.tm_year = 2025 - 1900;
        tm.tm_mon = 2;
        tm.tm_mday = 1;
        tm.tm_hour = 9;
        tm.tm_min = 5;
        tm.tm_sec = 7;
        // A negative value makes mktime work out daylight saving itself; the zero from the
        // initialiser would claim standard time.
        tm.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::microseconds(micros);
    }

private Q_SLOTS:
    // The fraction has three digits for whole milliseconds and six otherwise: 123000 gives .123,
    // 123456 gives .123456 and 5 gives .000005. The bracketed level is right-aligned to the nine
    // characters of [WARNING].
    void formatsLines_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stack");
        QTest::addColumn<QString>("expected");
        QTest::newRow("info, whole milliseconds")
            << int(LogLevel::Info) << 123000 << QString() << QString()
            << "2025-03-01 09:05:07.123    [INFO] [Init] hello";
        QTest::newRow("fine, microseconds shown")
            << int(LogLevel::Fine) << 123456 << QString() << QString()
            << "2025-03-01 09:05:07.123456    [FINE] [Init] hello";
        QTest::newRow("warning with error")
            << int(LogLevel::Warning) << 0 << "boom" << QString()
            << "2025-03-01 09:05:07.000 [WARNING] [Init] hello\nboom";
        QTest::newRow("warning with error and stack")
            << int(LogLevel::Warning) << 5 << "boom" << "#0 main"
            << "2025-03-01 09:05:07.000005 [WARNING] [Init] hello\nboom\n#0 main";
        // The break inside the error comes out as a backslash and an n, so the quoted text cannot
        // pass for a second record.
        QTest::newRow("an error quoting a forged line stays on its line")
            << int(LogLevel::Warning) << 0 << "bad\n2025-03-01 09:05:07.000    [INFO] [Server] x" << QString()
            << "2025-03-01 09:05:07.000 [WARNING] [Init] hello\nbad\\n2025-03-01 09:05:07.000    [INFO] [Server] x";
    }
    void formatsLines() {
        QFETCH(int, level);
        QFETCH(int, micros);
        QFETCH(QString, error);
        QFETCH(QString, stack);
        QFETCH(QString, expected);
        const LogRecord record{LogLevel(level), "Init", "hello", localTime(micros), error, stack};
        QCOMPARE(formatLogRecord(record), expected);
    }

    // A message that carries a peer's line break or terminal escape is still one line.
    void aMessageIsOneLine() {
        const LogRecord record{LogLevel::Info, "Network", "[TCP] Received /HELLO from a\n\x1b[2Jb\r", localTime(0), {}, {}};
        QCOMPARE(formatLogRecord(record),
                 QStringLiteral("2025-03-01 09:05:07.000    [INFO] [Network] [TCP] Received /HELLO from a\\n\\x1b[2Jb\\r"));
    }

    void argumentsSetTheLevel_data() {
        // Matching is exact and case-sensitive, and unknown arguments such as /startup are passed
        // over.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("level");
        QTest::newRow("none") << QStringList{} << int(LogLevel::Info);
        QTest::newRow("-v") << QStringList{"/startup", "-v"} << int(LogLevel::All);
        QTest::newRow("--verbose") << QStringList{"--verbose"} << int(LogLevel::All);
        QTest::newRow("capitals") << QStringList{"-V", "--VERBOSE"} << int(LogLevel::Info);
        QTest::newRow("slash") << QStringList{"/v", "/verbose"} << int(LogLevel::Info);
    }
    void argumentsSetTheLevel() {
        QFETCH(QStringList, arguments);
        QFETCH(int, level);
        QCOMPARE(int(logLevelForArguments(arguments)), level);
    }

    void rootLevelFiltersRecords() {
        QList<LogRecord> seen;
        // The listener writes to seen by reference, so seen is declared first and outlives the
        // token that keeps the listener attached.
        auto token = LogRoot::addListener([&](const LogRecord& r) { seen.append(r); });
        LogRoot::setLevel(LogLevel::Info);
        Logger logger("Server");
        logger.fine("hidden");
        logger.info("shown");
        // The level applies at the moment of writing: lowering it does not bring back "hidden", so
        // two records are seen, not three.
        LogRoot::setLevel(LogLevel::All);
        logger.fine("now shown");
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].message, QString("shown"));
        QCOMPARE(seen[1].message, QString("now shown"));
        token.reset();
        logger.info("after detach");
        QCOMPARE(seen.size(), 2);
    }
};

PLOVAXEN_TEST(TestLogFormat)
#include "tst_log_format.moc"
