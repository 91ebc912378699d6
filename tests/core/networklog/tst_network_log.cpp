/*
 * Checks the in-memory network log: it keeps the latest 300 lines in order, stamps each with the
 * injected clock, tells its listeners about an append and passes the line on to the application's
 * logger. The tests drive the notifier directly with a fake clock, except the last, which obtains
 * it through the container. Lines are numbered from 1, so the first and last entry show which ones
 * were dropped.
 */
#include "TestMain.h"
#include "core/logging/Log.h"
#include "core/networklog/NetworkLogNotifier.h"
#include "core/networklog/NetworkLogProvider.h"

#include "FakeClock.h"

#include <QtTest>

using namespace plovaxen;

class TestNetworkLog : public QObject {
    Q_OBJECT

    static void appendLines(NetworkLogNotifier& log, int from, int to) {
        // Both bounds are included, so from 1 to 300 appends exactly 300 lines.
        for (int i = from; i <= to; ++i) log.append(QStringLiteral("line %1").arg(i));
    }

private Q_SLOTS:
    void keepsTheLatestLinesInOrder_data() {
        QTest::addColumn<int>("appended");
        QTest::addColumn<int>("expectedSize");
        QTest::addColumn<QString>("expectedFirst");
        QTest::addColumn<QString>("expectedLast");
        QTest::newRow("below capacity") << 299 << 299 << "line 1" << "line 299";
        QTest::newRow("at capacity") << 300 << 300 << "line 1" << "line 300";
        QTest::newRow("one over: the oldest line goes") << 301 << 300 << "line 2" << "line 301";
        // Of 1000 lines the last 300 stay, and 1000 - 300 + 1 = 701 is the oldest of them.
        QTest::newRow("far over") << 1000 << 300 << "line 701" << "line 1000";
    }
    void keepsTheLatestLinesInOrder() {
        QFETCH(int, appended);
        QFETCH(int, expectedSize);
        QFETCH(QString, expectedFirst);
        QFETCH(QString, expectedLast);
        testing::FakeClock clock;
        NetworkLogNotifier log(clock);
        appendLines(log, 1, appended);
        // The size comes first because a failed QCOMPARE leaves the test, so first() and last()
        // are not called on an unexpectedly empty log.
        QCOMPARE(log.state().size(), expectedSize);
        QCOMPARE(log.state().first().log, expectedFirst);
        QCOMPARE(log.state().last().log, expectedLast);
    }

    void everyAppendPublishesEvenWhenFull() {
        testing::FakeClock clock;
        NetworkLogNotifier log(clock);
        appendLines(log, 1, 300);
        QStringList told;
        // Listening starts once the log is full. The next append leaves the size at 300, so a
        // change check based on size alone would stay silent.
        auto sub = log.listen([&](const auto&, const auto& next) { told.append(next.last().log); });
        log.append(QStringLiteral("[UDP] newest"));
        QCOMPARE(told, QStringList{"[UDP] newest"});
    }

    void stampsLinesWithTheClock() {
        testing::FakeClock clock;
        NetworkLogNotifier log(clock);
        log.append(QStringLiteral("[mDNS] first"));
        clock.advance(Millis(1500));
        log.append(QStringLiteral("[mDNS] second"));
        QCOMPARE(log.state().at(0).timestamp, QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(log.state().at(1).timestamp, QDateTime(QDate(2025, 3, 1), QTime(10, 0, 1, 500), Qt::UTC));
        // QDateTime compares instants whatever their time spec, so the checks above would also
        // pass for a stamp in UTC; this one pins the stamp to local time.
        QCOMPARE(log.state().at(1).timestamp.timeSpec(), Qt::LocalTime);
    }

    void clearingEmptiesAndAppendingRefills() {
        testing::FakeClock clock;
        NetworkLogNotifier log(clock);
        appendLines(log, 1, 300);
        log.clear();
        QVERIFY(log.state().isEmpty());
        log.append(QStringLiteral("[Scan] again"));
        QCOMPARE(log.state().size(), 1);
        QCOMPARE(log.state().first().log, QStringLiteral("[Scan] again"));
    }

    void everyLineReachesTheNetworkLogger() {
        testing::FakeClock clock;
        NetworkLogNotifier log(clock);
        QList<LogRecord> records;
        auto token = LogRoot::addListener([&](const LogRecord& record) { records.append(record); });
        appendLines(log, 1, 301);
        // One record more than the log can keep: the logger receives the line that pushes out the
        // oldest entry as well.
        QCOMPARE(records.size(), 301);
        QCOMPARE(records.last().loggerName, QStringLiteral("Network"));
        QCOMPARE(records.last().level, LogLevel::Info);
        QCOMPARE(records.last().message, QStringLiteral("line 301"));
    }

    // A line that carries a peer's line break is one entry, and one record of the logger.
    void aForgedLineStaysInItsEntry() {
        testing::FakeClock clock;
        NetworkLogNotifier log(clock);
        QList<LogRecord> records;
        auto token = LogRoot::addListener([&](const LogRecord& record) { records.append(record); });
        log.append(QStringLiteral("[UDP] Announcement from 10.0.0.9 with invalid TCP port 1\n[TCP] Approved pairing"));
        QCOMPARE(log.state().size(), 1);
        // The appended text holds a real line break, while this one holds a backslash followed by
        // "n". The same escaped text must reach both the entry and the record.
        const QString escaped = QStringLiteral("[UDP] Announcement from 10.0.0.9 with invalid TCP port 1\\n[TCP] Approved pairing");
        QCOMPARE(log.state().first().log, escaped);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().message, escaped);
    }

    void providerStartsEmptyOnTheContainersClock() {
        testing::FakeClock clock;
        AppContainer container;
        // The fake clock goes in before the provider is first read, so the notifier is built on
        // it. It is declared ahead of the container and therefore outlives it.
        container.inject<ClockProvider>(unowned<Clock>(clock));
        NetworkLogNotifier& log = container.read<NetworkLogProvider>();
        QVERIFY(log.state().isEmpty());
        clock.advance(Millis(250));
        log.append(QStringLiteral("[TCP] ready"));
        QCOMPARE(log.state().first().timestamp, clock.wallNow());
        // Comparing addresses shows that a second read returns the same notifier, not a fresh
        // empty log.
        QCOMPARE(&container.read<NetworkLogProvider>(), &log);
    }
};

PLOVAXEN_TEST(TestNetworkLog)
#include "tst_network_log.moc"
