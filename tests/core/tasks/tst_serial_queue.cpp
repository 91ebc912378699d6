/*
 * Runs coroutine steps through a SerialQueue while a fake clock, moved by hand, decides when each
 * step ends. Steps built by queueStep write their start and end to a shared StepLog, so comparing
 * that list with the expected one checks order, overlap and survival after a failure. startTask
 * turns each returned task into an outcome whose done flag, value and error text the tests read
 * once the clock has moved. Steps refer to the test's clock and log, so both must outlive them.
 */
#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/tasks/SerialQueue.h"

#include <QCoro/QCoroTask>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

enum class Failure { None, AtOnce, AfterWait, OnStart };

// Everything the steps of one test did, in order: "start N", "end N".
struct StepLog {
    QStringList events;
    // Counts steps between their start and end; two overlapping steps would leave maxRunning at 2.
    int running = 0;
    int maxRunning = 0;
};

// Queues step `id`: it waits `ms` on the fake clock and yields id * 10, or fails as asked.
QCoro::Task<int> queueStep(SerialQueue& queue, testing::FakeClock& clock, StepLog& log, int id, int ms,
                           Failure failure = Failure::None) {
    if (failure == Failure::OnStart) {
        // Without any co_ keyword this lambda is a plain function, so the exception leaves the
        // call itself and no task ever exists. In the AtOnce case below the lambda is a coroutine,
        // and its exception travels inside the task.
        return queue.runSerialized([&log, id]() -> QCoro::Task<int> {
            // Both events are logged before the throw, so the expected list is the same for every
            // kind of failure.
            log.events << QStringLiteral("start %1").arg(id) << QStringLiteral("end %1").arg(id);
            throw std::runtime_error("step could not start");
        });
    }
    // The captures live in the closure, not in the coroutine frame, so the closure must stay alive
    // until the step has finished.
    return queue.runSerialized([&clock, &log, id, ms, failure]() -> QCoro::Task<int> {
        log.events << QStringLiteral("start %1").arg(id);
        log.maxRunning = std::max(log.maxRunning, ++log.running);
        if (failure == Failure::AtOnce) {
            // Each way out lowers the count, or a failed step would make the next one look like an
            // overlap.
            --log.running;
            log.events << QStringLiteral("end %1").arg(id);
            throw std::runtime_error("step failed at once");
        }
        co_await clock.sleep(Millis(ms));
        --log.running;
        log.events << QStringLiteral("end %1").arg(id);
        if (failure == Failure::AfterWait) throw std::runtime_error("step failed after waiting");
        co_return id * 10;
    });
}

}  // namespace

class TestSerialQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsRunOneAtATimeInCallOrder() {
        testing::FakeClock clock;
        SerialQueue queue;
        StepLog log;
        auto first = testing::startTask(queueStep(queue, clock, log, 1, 30));
        auto second = testing::startTask(queueStep(queue, clock, log, 2, 10));
        auto third = testing::startTask(queueStep(queue, clock, log, 3, 20));
        // An idle queue starts its first step at once; the others wait their turn.
        QCOMPARE(log.events, QStringList{"start 1"});
        clock.advance(29ms);
        QCOMPARE(log.events, QStringList{"start 1"});
        clock.advance(1ms);
        QCOMPARE(log.events, (QStringList{"start 1", "end 1", "start 2"}));
        QVERIFY(first->done);
        QVERIFY(!second->done);
        // Step 2 started at 30 ms and ends at 40 ms; step 3 then runs until 60 ms. This single
        // advance must therefore also serve a sleep that begins while it is under way.
        clock.advance(30ms);
        QCOMPARE(log.events, (QStringList{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
        QCOMPARE(log.maxRunning, 1);
        QCOMPARE(first->value, std::optional<int>(10));
        QCOMPARE(second->value, std::optional<int>(20));
        QCOMPARE(third->value, std::optional<int>(30));

        // Once idle again, a new step starts at once.
        auto fourth = testing::startTask(queueStep(queue, clock, log, 4, 5));
        QCOMPARE(log.events.last(), "start 4");
        clock.advance(5ms);
        QCOMPARE(fourth->value, std::optional<int>(40));
    }

    void failingStepReachesOnlyItsCaller_data() {
        QTest::addColumn<int>("failing");  // 1, 2 or 3
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("error");
        QTest::newRow("second fails after waiting") << 2 << Failure::AfterWait << "step failed after waiting";
        QTest::newRow("second fails at once") << 2 << Failure::AtOnce << "step failed at once";
        QTest::newRow("second cannot start") << 2 << Failure::OnStart << "step could not start";
        QTest::newRow("first fails") << 1 << Failure::AfterWait << "step failed after waiting";
        QTest::newRow("last fails") << 3 << Failure::AtOnce << "step failed at once";
    }

    void failingStepReachesOnlyItsCaller() {
        QFETCH(int, failing);
        QFETCH(Failure, failure);
        QFETCH(QString, error);
        testing::FakeClock clock;
        SerialQueue queue;
        StepLog log;
        std::shared_ptr<testing::TaskOutcome<int>> outcomes[3];
        for (int id = 1; id <= 3; ++id)
            outcomes[id - 1] = testing::startTask(queueStep(queue, clock, log, id, 10, id == failing ? failure : Failure::None));
        // Far more than the 30 ms that three steps of 10 ms need one after another.
        clock.advance(1s);
        QCOMPARE(log.events, (QStringList{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
        for (int id = 1; id <= 3; ++id) {
            const auto& outcome = *outcomes[id - 1];
            QVERIFY(outcome.done);
            if (id == failing) {
                QCOMPARE(outcome.errorText(), error);
            } else {
                // A neighbour's failure must leave no error here, and the value must still arrive.
                QCOMPARE(outcome.errorText(), QString());
                QCOMPARE(outcome.value, std::optional<int>(id * 10));
            }
        }
    }

    void stepsWithoutResult() {
        testing::FakeClock clock;
        SerialQueue queue;
        QStringList events;
        bool failed = false;
        auto slow = queue.runSerialized([&]() -> QCoro::Task<> {
            co_await clock.sleep(20ms);
            events << "slow";
            throw std::runtime_error("slow step failed");
        });
        auto quick = queue.runSerialized([&]() -> QCoro::Task<> {
            events << "quick";
            co_return;
        });
        // Takes the task by value, so the coroutine's own frame keeps it alive; with no captures,
        // nothing depends on the lambda object.
        auto caller = [](QCoro::Task<> task, bool& failed) -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (const std::runtime_error&) {
                failed = true;
            }
        };
        auto watching = caller(std::move(slow), failed);
        // The slow step is asleep and the quick one waits behind it, though it has nothing to wait
        // for itself.
        QVERIFY(events.isEmpty());
        clock.advance(20ms);
        QCOMPARE(events, (QStringList{"slow", "quick"}));
        QVERIFY(failed);
        // Nobody awaited this task, yet it ran to its end after the step before it had thrown.
        QVERIFY(quick.isReady());
    }

    void queuedStepsOutliveTheQueue() {
        testing::FakeClock clock;
        StepLog log;
        auto queue = std::make_unique<SerialQueue>();
        auto first = testing::startTask(queueStep(*queue, clock, log, 1, 10));
        auto second = testing::startTask(queueStep(*queue, clock, log, 2, 10));
        // At this point step 1 is asleep and step 2 has not started, so step 2 begins at 10 ms,
        // when the queue object is already gone.
        queue.reset();
        clock.advance(20ms);
        QCOMPARE(log.events, (QStringList{"start 1", "end 1", "start 2", "end 2"}));
        QCOMPARE(second->value, std::optional<int>(20));
    }
};

PLOVAXEN_TEST(TestSerialQueue)
#include "tst_serial_queue.moc"
