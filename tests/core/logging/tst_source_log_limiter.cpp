#include "FakeClock.h"
#include "TestMain.h"
#include "core/logging/SourceLogLimiter.h"

#include <QtTest>

using namespace plovaxen;
using namespace std::chrono_literals;

class TestSourceLogLimiter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A flood from one source writes its allowance, then one summary per window; other sources
    // keep theirs.
    void aFloodLeavesABoundedNumberOfLines() {
        testing::FakeClock clock;
        QStringList summaries;
        SourceLogLimiter limiter(clock, [&](const QString& line) { summaries << line; },
                                 {.linesPerWindow = 3, .window = 60s, .maxSources = 16});
        int written = 0;
        for (int i = 0; i < 10'000; ++i) written += limiter.admit(QStringLiteral("10.0.0.5")) ? 1 : 0;
        QCOMPARE(written, 3);
        QVERIFY(limiter.admit(QStringLiteral("10.0.0.6")));  // another source is not held back
        QVERIFY(summaries.isEmpty());

        clock.advance(60s);
        QCOMPARE(summaries, QStringList{"… 9997 more lines from 10.0.0.5 suppressed"});
        // A new window: the allowance is back.
        QVERIFY(limiter.admit(QStringLiteral("10.0.0.5")));

        // Quiet sources are forgotten, and no summary comes without anything suppressed.
        clock.advance(10min);
        QCOMPARE(summaries.size(), 1);
        QCOMPARE(clock.activeTimers(), 0);
    }

    // The summary also comes when the source speaks again after its window, before the sweep.
    void aSourceBackAfterItsWindowGetsItsSummaryFirst() {
        testing::FakeClock clock;
        QStringList lines;
        SourceLogLimiter limiter(clock, [&](const QString& line) { lines << line; },
                                 {.linesPerWindow = 1, .window = 60s, .maxSources = 16});
        QVERIFY(limiter.admit(QStringLiteral("b")));  // starts the sweep: every 60 s from now
        clock.advance(30s);
        QVERIFY(limiter.admit(QStringLiteral("a")));
        QVERIFY(!limiter.admit(QStringLiteral("a")));
        clock.advance(59s);
        QVERIFY(lines.isEmpty());  // the sweep at 60 s found a's window still open
        clock.advance(1s);
        QVERIFY(limiter.admit(QStringLiteral("a")));
        QCOMPARE(lines, QStringList{"… 1 more lines from a suppressed"});
    }

    // Beyond maxSources, sources share one allowance: forged senders cannot grow the table.
    void manySourcesShareOneAllowance() {
        testing::FakeClock clock;
        QStringList summaries;
        SourceLogLimiter limiter(clock, [&](const QString& line) { summaries << line; },
                                 {.linesPerWindow = 2, .window = 60s, .maxSources = 4});
        int written = 0;
        for (int i = 0; i < 1000; ++i) written += limiter.admit(QStringLiteral("10.1.%1.%2").arg(i / 256).arg(i % 256)) ? 1 : 0;
        QCOMPARE(written, 4 + 2);
        clock.advance(60s);
        QCOMPARE(summaries, QStringList{"… 994 more lines from other addresses suppressed"});
    }
};

PLOVAXEN_TEST(TestSourceLogLimiter)
#include "tst_source_log_limiter.moc"
