/*
 * Tests a runner that starts a list of coroutine jobs with a limit on how many run at once, and
 * hands out their results as they finish. Jobs wait on a fake clock, so a test moves time forward
 * itself and can work out exactly which job ends when. Each job writes to a shared log, while
 * small reader coroutines collect the runner's output. Comparing the two shows the order, the
 * limit, and what happens on exceptions, on cancelling and when the runner is destroyed or its
 * reader stops early.
 */
#include "FakeClock.h"
#include "TestMain.h"
#include "core/logging/Log.h"
#include "core/tasks/BoundedTaskRunner.h"

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

using Result = std::optional<int>;
using Runner = BoundedTaskRunner<Result>;

// What the jobs of one runner did: how many started, ended and were in flight at once.
struct JobLog {
    // Between steps of the clock, started minus ended equals inFlight. A job that throws on start
    // raises both counts together and never appears in flight.
    int started = 0;
    int ended = 0;
    int inFlight = 0;
    int maxInFlight = 0;
};

// The failures differ in where the exception arises: in the call that should return the task, in
// the task before its first wait, or after the wait. The last one throws something that is not a
// std::exception.
enum class Outcome { Value, ThrowOnStart, ThrowAtOnce, ThrowAfterWait, ThrowNonStandard };

// A job that waits `ms` on the fake clock and yields `id`, or fails the way `outcome` says.
Runner::Job job(testing::FakeClock& clock, JobLog& log, int id, int ms, Outcome outcome = Outcome::Value) {
    if (outcome == Outcome::ThrowOnStart) {
        // With no co_await or co_return in its body, this lambda is an ordinary function and not a
        // coroutine. The exception leaves the call itself, before there is a task to wait for.
        return [&log]() -> QCoro::Task<Result> {
            ++log.started;
            ++log.ended;
            throw std::runtime_error("could not start the probe");
        };
    }
    // A coroutine made from a lambda reads its captures from the lambda object, also after the
    // wait. Whoever calls the job must therefore keep it alive until its task has ended.
    return [&clock, &log, id, ms, outcome]() -> QCoro::Task<Result> {
        ++log.started;
        // The job counts itself before the maximum is taken, so the highest number is caught even
        // if it lasts only a moment.
        log.maxInFlight = std::max(log.maxInFlight, ++log.inFlight);
        // Unlike the case above, this runs inside a coroutine, so the exception is kept in the
        // task and appears when the task is awaited.
        if (outcome == Outcome::ThrowAtOnce) {
            --log.inFlight;
            ++log.ended;
            throw std::runtime_error("probe refused at once");
        }
        co_await clock.sleep(Millis(ms));
        // The log is updated before the job throws or returns, so it already counts the job as
        // ended when the result reaches the reader.
        --log.inFlight;
        ++log.ended;
        if (outcome == Outcome::ThrowAfterWait) throw std::runtime_error("probe failed after waiting");
        // An int can only be caught by type or by a catch-all, so a handler for std::exception
        // alone would let it through.
        if (outcome == Outcome::ThrowNonStandard) throw 42;
        co_return id;
    };
}

// Reads a runner's output to its end.
struct Reader {
    std::vector<Result> results;
    bool ended = false;
};

// Starts when called and runs until it has to wait for a result. The runner is used only once, to
// get its output, so the loop can go on after the runner is destroyed; the Reader must live
// longer.
QCoro::Task<> readAll(Runner& runner, Reader& reader) {
    QCORO_FOREACH(Result result, runner.results()) {
        reader.results.push_back(result);
    }
    reader.ended = true;
}

QCoro::Task<> readThenCancel(Runner& runner, Reader& reader, int cancelAfter) {
    QCORO_FOREACH(Result result, runner.results()) {
        reader.results.push_back(result);
        // Cancels from inside the loop, while the runner is handing out a result. The loop goes
        // on, so any result emitted after that would be recorded too.
        if (int(reader.results.size()) == cancelAfter) runner.cancel();
    }
    reader.ended = true;
}

QCoro::Task<> readOne(Runner& runner, Reader& reader) {
    QCORO_FOREACH(Result result, runner.results()) {
        reader.results.push_back(result);
        // Leaving the loop drops the output while jobs may still be running.
        break;
    }
    reader.ended = true;
}

QCoro::Task<> waitFinished(Runner& runner, bool& finished) {
    co_await runner.finished();
    finished = true;
}

QList<int> idsOf(const std::vector<Result>& results) {
    QList<int> ids;
    // Job numbers start at 0, so -1 can stand for an empty result without being mistaken for one.
    for (const auto& result : results) ids << result.value_or(-1);
    return ids;
}

}  // namespace

class TestBoundedTaskRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultsArriveInFinishingOrder_data() {
        QTest::addColumn<QList<int>>("durations");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("effectiveLimit");
        QTest::addColumn<QList<int>>("expected");
        const QList<int> durations{40, 10, 25, 3};
        QTest::newRow("one at a time keeps the job order") << durations << 1 << 1 << QList<int>{0, 1, 2, 3};
        // Jobs 0 and 1 start together. Job 1 ends at 10 ms, job 2 then runs until 35, job 3 until
        // 38, and job 0 ends last at 40.
        QTest::newRow("two in flight") << durations << 2 << 2 << QList<int>{1, 2, 3, 0};
        // With all four started at once, the order is simply that of the durations: 3, 10, 25, 40.
        QTest::newRow("all in flight") << durations << 4 << 4 << QList<int>{3, 1, 2, 0};
        QTest::newRow("limit above the job count") << durations << 10 << 4 << QList<int>{3, 1, 2, 0};
        QTest::newRow("limit below one runs one") << durations << 0 << 1 << QList<int>{0, 1, 2, 3};
    }

    void resultsArriveInFinishingOrder() {
        QFETCH(QList<int>, durations);
        QFETCH(int, limit);
        QFETCH(int, effectiveLimit);
        QFETCH(QList<int>, expected);
        // The jobs hold references to the clock and the log, so both are declared before the
        // runner and are destroyed after it.
        testing::FakeClock clock;
        JobLog log;
        std::vector<Runner::Job> jobs;
        for (int id = 0; id < durations.size(); ++id) jobs.push_back(job(clock, log, id, durations[id]));
        Runner runner(limit, std::move(jobs));
        Reader reader;
        auto reading = readAll(runner, reader);
        bool finished = false;
        auto waiting = waitFinished(runner, finished);

        // Each result reaches the reader the moment its job ends, not at the end of the run.
        for (int step = 0; step < 100 && !reader.ended; ++step) {
            clock.advance(1ms);
            QCOMPARE(int(reader.results.size()), log.ended);
            // Anyone waiting for the runner to finish must be released in the same step in which
            // the reader sees the end, neither earlier nor later.
            QCOMPARE(finished, reader.ended);
        }
        QVERIFY(reader.ended);
        QVERIFY(finished);
        QVERIFY(runner.isClosed());
        QCOMPARE(runner.running(), 0);
        QCOMPARE(idsOf(reader.results), expected);
        QCOMPARE(log.maxInFlight, effectiveLimit);
    }

    void inFlightJobsNeverExceedTheLimit_data() {
        QTest::addColumn<int>("jobCount");
        QTest::addColumn<int>("limit");
        QTest::newRow("200 jobs, 85 in flight") << 200 << 85;
        QTest::newRow("7 jobs, one in flight") << 7 << 1;
        QTest::newRow("5 jobs, limit 500") << 5 << 500;
    }

    void inFlightJobsNeverExceedTheLimit() {
        QFETCH(int, jobCount);
        QFETCH(int, limit);
        testing::FakeClock clock;
        JobLog log;
        std::vector<Runner::Job> jobs;
        // Spreads the durations over 1 to 23 ms without following the job order: job 1 takes 15 ms
        // and job 2 takes 6. Slots are thus freed at irregular times.
        for (int id = 0; id < jobCount; ++id) jobs.push_back(job(clock, log, id, id * 37 % 23 + 1));
        Runner runner(limit, std::move(jobs));
        // The first jobs are started by the constructor, before anyone reads.
        QCOMPARE(runner.running(), std::min(jobCount, limit));
        Reader reader;
        auto reading = readAll(runner, reader);

        while (!reader.ended) {
            clock.advance(1ms);
            QVERIFY(log.inFlight <= limit);
        }
        QCOMPARE(log.maxInFlight, std::min(jobCount, limit));
        QCOMPARE(log.started, jobCount);
        QList<int> ids = idsOf(reader.results);
        // The finishing order is not the point here. Once sorted, the ids must be exactly 0 to
        // jobCount - 1, which shows that no result was lost or handed out twice.
        std::sort(ids.begin(), ids.end());
        QList<int> all(jobCount);
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(ids, all);
    }

    void throwingJobCountsAsEmptyResult_data() {
        QTest::addColumn<QList<Outcome>>("outcomes");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("expected");  // -1 stands for an empty result
        // Job n lasts 10 * (n + 1) ms unless it fails earlier. At 10 ms job 0 ends, job 2 fails on
        // start and job 3 takes the slot until 50. At 20 job 1 fails, job 4 fails at once and job
        // 5 runs until 80. This gives 0, -1, -1, -1, 3, -1.
        QTest::newRow("mixed failures")
            << QList<Outcome>{Outcome::Value, Outcome::ThrowAfterWait, Outcome::ThrowOnStart, Outcome::Value,
                              Outcome::ThrowAtOnce, Outcome::ThrowNonStandard}
            << 2 << QList<int>{0, -1, -1, -1, 3, -1};
        // With a single slot, each failure has to free it, or the next job would never start.
        QTest::newRow("every job throws, one slot")
            << QList<Outcome>{Outcome::ThrowAfterWait, Outcome::ThrowAtOnce, Outcome::ThrowOnStart} << 1
            << QList<int>{-1, -1, -1};
    }

    void throwingJobCountsAsEmptyResult() {
        QFETCH(QList<Outcome>, outcomes);
        QFETCH(int, limit);
        QFETCH(QList<int>, expected);
        QStringList warnings;
        const auto listening = LogRoot::addListener([&](const LogRecord& record) {
            // Only warnings are collected, so records of other levels do not disturb the count
            // below.
            if (record.level == LogLevel::Warning) warnings << record.error;
        });
        testing::FakeClock clock;
        JobLog log;
        std::vector<Runner::Job> jobs;
        for (int id = 0; id < outcomes.size(); ++id) jobs.push_back(job(clock, log, id, 10 * (id + 1), outcomes[id]));
        Runner runner(limit, std::move(jobs));
        Reader reader;
        auto reading = readAll(runner, reader);
        for (int step = 0; step < 100 && !reader.ended; ++step) clock.advance(10ms);

        QVERIFY(reader.ended);
        QCOMPARE(runner.running(), 0);
        QCOMPARE(log.started, outcomes.size());
        QCOMPARE(idsOf(reader.results), expected);
        // One warning is expected per empty result, which means a failure turns into an empty
        // value but still leaves a trace in the log.
        QCOMPARE(warnings.size(), int(std::count(expected.begin(), expected.end(), -1)));
        QVERIFY(warnings.contains("probe failed after waiting"));
    }

    void runnerWithoutJobsClosesAtOnce() {
        // With nothing to run, no job's end could ever close the output, so the constructor has to
        // do it.
        Runner runner(4, {});
        QVERIFY(runner.isClosed());
        QCOMPARE(runner.running(), 0);
        Reader reader;
        auto reading = readAll(runner, reader);
        // The clock is never moved here: reading and waiting must both complete within the call.
        QVERIFY(reader.ended);
        QVERIFY(reader.results.empty());
        bool finished = false;
        auto waiting = waitFinished(runner, finished);
        QVERIFY(finished);
        // Cancelling after the end must be harmless.
        runner.cancel();
        QVERIFY(runner.isClosed());
    }

    void cancelDropsQueuedJobsAndLateResults_data() {
        QTest::addColumn<QList<int>>("durations");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<int>("resultsBeforeCancel");
        QTest::addColumn<int>("startedBeforeCancel");
        QList<int> slow;  // ten run, fifty wait; none ends before the cancel
        // Durations run from 100 to 109 ms, so at the cancel at 50 ms only the first ten jobs have
        // started and none has ended.
        for (int i = 0; i < 60; ++i) slow << 100 + i % 10;
        QTest::newRow("ten running, fifty waiting") << slow << 10 << 50 << 0 << 10;
        QList<int> mixed;  // the three quickest end first and hand their slots on
        // Jobs 0 to 2 end at 10, 20 and 30 ms and let jobs 10 to 12 start, which makes 13 started
        // and 3 results by 35 ms. The others last more than 100 ms.
        for (int i = 0; i < 60; ++i) mixed << (i < 3 ? 10 * (i + 1) : 100 + i);
        QTest::newRow("after three results") << mixed << 10 << 35 << 3 << 13;
    }

    void cancelDropsQueuedJobsAndLateResults() {
        QFETCH(QList<int>, durations);
        QFETCH(int, limit);
        QFETCH(int, cancelAt);
        QFETCH(int, resultsBeforeCancel);
        QFETCH(int, startedBeforeCancel);
        testing::FakeClock clock;
        JobLog log;
        std::vector<Runner::Job> jobs;
        for (int id = 0; id < durations.size(); ++id) jobs.push_back(job(clock, log, id, durations[id]));
        Runner runner(limit, std::move(jobs));
        Reader reader;
        auto reading = readAll(runner, reader);
        clock.advance(Millis(cancelAt));
        QCOMPARE(int(reader.results.size()), resultsBeforeCancel);
        QCOMPARE(log.started, startedBeforeCancel);

        runner.cancel();
        QVERIFY(runner.isCancelled());
        // Cancelling does not stop running jobs: they keep their slots until they end by
        // themselves.
        QCOMPARE(runner.running(), limit);
        QVERIFY(!runner.isClosed());
        // The jobs in flight end, nothing new starts, nothing more is emitted, and the output
        // closes exactly when the last job in flight has ended.
        while (log.inFlight > 0) {
            QVERIFY(!runner.isClosed());
            clock.advance(1ms);
        }
        QVERIFY(runner.isClosed());
        QVERIFY(reader.ended);
        QCOMPARE(log.started, startedBeforeCancel);
        QCOMPARE(log.ended, startedBeforeCancel);
        QCOMPARE(int(reader.results.size()), resultsBeforeCancel);
        // The extra second would let a wrongly kept queued job start.
        clock.advance(1s);
        QCOMPARE(log.started, startedBeforeCancel);
    }

    void readerMayCancelWhileReading() {
        testing::FakeClock clock;
        JobLog log;
        std::vector<Runner::Job> jobs;
        for (int id = 0; id < 10; ++id) jobs.push_back(job(clock, log, id, 10 * (id + 1)));
        // Jobs 0 to 2 start together. Job 0 ends at 10 ms and lets job 3 start; job 1 ends at 20
        // ms, and its result makes the reader cancel before job 4 gets the slot. Jobs 2 and 3 end
        // at 30 and 50 ms, and their results are dropped.
        Runner runner(3, std::move(jobs));
        Reader reader;
        auto reading = readThenCancel(runner, reader, 2);
        clock.advance(1s);
        QVERIFY(reader.ended);
        QCOMPARE(idsOf(reader.results), (QList<int>{0, 1}));
        // The first result freed a slot for a fourth job; the cancel came before anything else
        // started, and the jobs in flight still ran to their end.
        QCOMPARE(log.started, 4);
        QCOMPARE(log.ended, 4);
    }

    void destroyingTheRunnerCancelsIt() {
        testing::FakeClock clock;
        JobLog log;
        std::vector<Runner::Job> jobs;
        for (int id = 0; id < 6; ++id) jobs.push_back(job(clock, log, id, 10 * (id + 1)));
        // Held by pointer so that the test can destroy the runner while jobs are still in flight.
        auto runner = std::make_unique<Runner>(2, std::move(jobs));
        Reader reader;
        auto reading = readAll(*runner, reader);
        // At 15 ms job 0 has ended and job 2 has taken its slot, so jobs 1 and 2 are running when
        // the runner goes away.
        clock.advance(15ms);
        runner.reset();
        // The reader is not cut off at once: its output closes only after the two running jobs
        // have ended, and their results are not handed out.
        QVERIFY(!reader.ended);
        clock.advance(1s);
        QVERIFY(reader.ended);
        QCOMPARE(idsOf(reader.results), (QList<int>{0}));
        QCOMPARE(log.started, 3);
        QCOMPARE(log.ended, 3);
    }

    void readerStoppingEarlyLeavesJobsRunning() {
        testing::FakeClock clock;
        JobLog log;
        std::vector<Runner::Job> jobs;
        for (int id = 0; id < 5; ++id) jobs.push_back(job(clock, log, id, 10 * (id + 1)));
        Runner runner(2, std::move(jobs));
        Reader reader;
        auto reading = readOne(runner, reader);
        clock.advance(10ms);
        QVERIFY(reader.ended);
        clock.advance(1s);
        // Unlike a cancel, a reader that stops does not hold back queued jobs. With two slots the
        // last of the five ends at 90 ms, well within the second.
        QCOMPARE(log.ended, 5);
        QVERIFY(runner.isClosed());
        QCOMPARE(idsOf(reader.results), (QList<int>{0}));
    }

    void resultsWaitForTheirReader() {
        testing::FakeClock clock;
        JobLog log;
        std::vector<Runner::Job> jobs;
        // A wait of 0 ms completes without the clock being moved, so each job ends within the call
        // that starts it.
        for (int id = 0; id < 4; ++id) jobs.push_back(job(clock, log, id, 0));
        Runner runner(2, std::move(jobs));
        // Jobs that never wait end while the runner is being made, before anyone reads.
        QVERIFY(runner.isClosed());
        Reader reader;
        auto reading = readAll(runner, reader);
        QVERIFY(reader.ended);
        // The results were kept until someone read them, in job order because each job ended
        // before the next one started.
        QCOMPARE(idsOf(reader.results), (QList<int>{0, 1, 2, 3}));
        // The output can be taken only once; asking for it again throws.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)runner.results());
    }
};

PLOVAXEN_TEST(TestBoundedTaskRunner)
#include "tst_bounded_task_runner.moc"
