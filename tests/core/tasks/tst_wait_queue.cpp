#include "TestMain.h"
// QtTest first: moc cannot parse <concepts> when it meets it before any Qt header.
#include <QtTest>

#include "core/tasks/CompletionSignal.h"
#include "core/tasks/WaitQueue.h"

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>

using namespace plovaxen;

namespace {

QCoro::Task<> parkTwice(WaitQueue& queue, int& wakes) {
    for (int i = 0; i < 2; ++i) {
        co_await queue.wait();
        ++wakes;
    }
}

QCoro::AsyncGenerator<int> parkedGenerator(WaitQueue& queue, bool& resumed) {
    co_await queue.wait();
    resumed = true;
    co_yield 1;
}

QCoro::Task<> awaitSignal(CompletionSignal& signal, int& done) {
    co_await signal;
    ++done;
}

}  // namespace

class TestWaitQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wakesOnlyThoseParkedBefore() {
        WaitQueue queue;
        int first = 0, second = 0;
        auto a = parkTwice(queue, first);
        auto b = parkTwice(queue, second);
        queue.wakeAll();
        // Both parked again while being woken; that waits for the next wakeAll.
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
        QVERIFY(!queue.empty());
        queue.wakeAll();
        QCOMPARE(first, 2);
        QCOMPARE(second, 2);
        QVERIFY(queue.empty());
    }

    void destroyedWaiterIsNeverResumed() {
        WaitQueue queue;
        bool resumed = false;
        auto generator = std::make_unique<QCoro::AsyncGenerator<int>>(parkedGenerator(queue, resumed));
        // Run the generator up to its wait without a consumer coroutine that would be left hanging.
        auto begin = generator->begin();
        begin.await_suspend(std::noop_coroutine()).resume();
        QVERIFY(!queue.empty());
        generator.reset();
        QVERIFY(queue.empty());
        queue.wakeAll();
        QVERIFY(!resumed);
    }

    void completionSignalResumesOnce() {
        CompletionSignal signal;
        int done = 0;
        auto early = awaitSignal(signal, done);
        QCOMPARE(done, 0);
        signal.complete();
        signal.complete();
        QCOMPARE(done, 1);
        auto late = awaitSignal(signal, done);
        QCOMPARE(done, 2);
    }
};

PLOVAXEN_TEST(TestWaitQueue)
#include "tst_wait_queue.moc"
