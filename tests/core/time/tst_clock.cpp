/*
 * Checks timers and coroutine sleeps, mostly on a fake clock that moves only when a test advances
 * it, and once on the system clock in real time. Callbacks and coroutines write to locals of the
 * test, which are compared between advances.
 */
#include "FakeClock.h"
#include "TestMain.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

// Coroutines are free functions: a lambda's captures would die with the temporary lambda
// while the coroutine is still suspended.
QCoro::Task<> sleepThenStep(Clock& clock, std::chrono::milliseconds delay, int& step) {
    step = 1;
    co_await clock.sleep(delay);
    step = 2;
}

}  // namespace

class TestClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fakeTimersFireInOrder() {
        testing::FakeClock clock;
        QStringList fired;
        auto every15 = clock.createTimer();
        // Whole seconds since the zero time point; the labels show that a callback sees its own
        // due time, not the end of the advance.
        every15->setCallback([&] { fired << QStringLiteral("tick@%1").arg((clock.now() - MonotonicTime{}) / 1s); });
        every15->start(15s, true);
        // The handle has to be kept, since destroying a timer cancels it.
        auto once = clock.callAfter(20s, [&] { fired << "once"; });
        clock.advance(120s);
        QCOMPARE(fired, (QStringList{"tick@15", "once", "tick@30", "tick@45", "tick@60", "tick@75",
                                     "tick@90", "tick@105", "tick@120"}));
        // 120 s have passed, so the wall clock moved along from 10:00.
        QCOMPARE(clock.wallNow(), QDateTime(QDate(2025, 3, 1), QTime(10, 2), Qt::UTC));
        every15->stop();
        clock.advance(60s);
        // Eight ticks (120 / 15) and one "once"; a timer still running would have added four more.
        QCOMPARE(fired.size(), 9);
    }

    void destroyedTimerNeverFires() {
        testing::FakeClock clock;
        bool fired = false;
        auto timer = clock.callAfter(1s, [&] { fired = true; });
        timer.reset();
        clock.advance(2s);
        QVERIFY(!fired);
    }

    void coroutineSleepsOnTheFakeClock() {
        testing::FakeClock clock;
        int step = 0;
        auto task = sleepThenStep(clock, 220ms, step);
        QCOMPARE(step, 1);
        clock.advance(219ms);
        QCOMPARE(step, 1);
        clock.advance(1ms);
        QCOMPARE(step, 2);
    }

    void systemClockSleeps() {
        int step = 0;
        auto task = sleepThenStep(systemClock(), 10ms, step);
        // Keeps processing events until the step changes or the macro's timeout expires.
        QTRY_COMPARE(step, 2);
    }
};

PLOVAXEN_TEST(TestClock)
#include "tst_clock.moc"
