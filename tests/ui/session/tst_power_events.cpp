/*
 * Tests what the program does when the computer sleeps, wakes or shuts down, or when the user's
 * session ends. One part hands event names straight to the handler with recorded steps. The other
 * serves an imitation of logind on a private bus, sends its signals and watches which events
 * arrive. The imitation gives out pipe ends as inhibitors, so the tests can tell from the other
 * end whether the program still holds one. Signals and replies cross the bus asynchronously:
 * expected changes are polled for, while settle() leaves time for unwanted ones to appear.
 */
#include "LogCapture.h"
#include "PrivateSessionBus.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/tasks/CompletionSignal.h"
#include "ui/session/LogindPowerEvents.h"
#include "ui/session/PowerEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace plovaxen;
using namespace plovaxen::testing;

// logind's manager as far as the application uses it: Inhibit hands out the write end of a
// pipe, so the test sees an inhibitor end when its read end hangs up.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLogind() override {
        // Only the read ends belong to this object; the write ends are held by whoever received
        // them.
        for (const int fd : readEnds) ::close(fd);
    }

    QList<QStringList> inhibitCalls;
    // In the order they were handed out, so the last one belongs to the newest inhibitor.
    QList<int> readEnds;

    // Whether the inhibitor handed out last is still held by someone.
    bool lastInhibitorHeld() const {
        if (readEnds.isEmpty()) return false;
        // Asks without waiting. While a write end is open and nothing has been written, poll
        // reports 0 ready descriptors. Once the last write end is closed, it reports the hang-up,
        // which it does even though only POLLIN was asked for, and the result is 1.
        pollfd end{readEnds.last(), POLLIN, 0};
        return ::poll(&end, 1, 0) == 0;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode) {
        // Recorded before the pipe is made, so the number of calls does not depend on its success.
        inhibitCalls << QStringList{what, who, why, mode};
        int ends[2];
        // O_CLOEXEC keeps a started process from inheriting the write end, which would hold off
        // the hang-up.
        if (::pipe2(ends, O_CLOEXEC) != 0) return {};
        readEnds << ends[0];
        // QDBusUnixFileDescriptor duplicates the descriptor it is given. The original has to be
        // closed here, or the pipe would never hang up and the inhibitor would seem held for good.
        QDBusUnixFileDescriptor writeEnd(ends[1]);
        ::close(ends[1]);
        return writeEnd;
    }
};

// logind's session object for the caller ("session/auto"), as far as its id goes.
class FakeLoginSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(QString Id READ id)

public:
    explicit FakeLoginSession(QString id) : id_(std::move(id)) {}
    QString id() const { return id_; }

private:
    QString id_;
};

namespace {

// logind's manager served on `service`; false when the bus refused it.
bool serveLogind(QDBusConnection& service, FakeLogind& logind) {
    // The slots are exported under the interface named in the class's Q_CLASSINFO, which is how a
    // call to Inhibit finds its way here.
    return service.registerService(QStringLiteral("org.freedesktop.login1")) &&
           service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind, QDBusConnection::ExportAllSlots);
}

void emitSessionRemoved(QDBusConnection& bus, const QString& id) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("SessionRemoved"));
    // The id becomes the last part of an object path, so it may hold only letters, digits and
    // underscores, as "c7" and "c2" do.
    signal << id << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/") + id));
    bus.send(signal);
}

void emitLogindSignal(QDBusConnection& bus, const char* name, bool starting) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"), QString::fromLatin1(name));
    // True announces that the sleep or shutdown is about to begin; false says that it is over or
    // called off.
    signal << starting;
    bus.send(signal);
}

}  // namespace

class TestPowerEvents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each event's steps in order; a step that fails is logged and the next one still runs.
    void eachEventRunsItsSteps_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("warnings");
        const QStringList none;
        QTest::newRow("sleep") << "sleep" << none << QStringList{"announce"} << 0;
        QTest::newRow("woke up") << "woke_up" << none << QStringList{"refresh", "restart", "quick scan"} << 0;
        QTest::newRow("woke up, no network")
            << "woke_up" << QStringList{"refresh"} << QStringList{"restart", "quick scan"} << 1;
        QTest::newRow("woke up, every step fails")
            << "woke_up" << QStringList{"refresh", "restart", "quick scan"} << QStringList{} << 3;
        QTest::newRow("terminate") << "terminate_app" << none << QStringList{"announce", "terminate"} << 0;
        QTest::newRow("terminate, announcing fails")
            << "terminate_app" << QStringList{"announce"} << QStringList{"terminate"} << 1;
        // An event name that is not known runs nothing and is no reason for a warning. The next
        // row shows that case matters.
        QTest::newRow("another event") << "onWindowsSleep" << none << QStringList{} << 0;
        QTest::newRow("in capitals") << "SLEEP" << none << QStringList{} << 0;
    }
    void eachEventRunsItsSteps() {
        QFETCH(QString, event);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, steps);
        QFETCH(int, warnings);
        QStringList ran;
        // Makes one action that notes its name when it runs. The name is copied because the
        // parameter is gone by then; the two lists are references and outlive the task, which is
        // finished within this test.
        const auto step = [&](const QString& name) {
            return [&ran, &failing, name]() -> QCoro::Task<> {
                // Thrown before the name is noted, so a failing step is missing from the list and
                // shows only as a warning.
                if (failing.contains(name)) throw std::runtime_error(name.toStdString() + " failed");
                ran << name;
                co_return;
            };
        };
        const PowerActions actions{
            .announceExit = step("announce"),
            .refreshNetwork = step("refresh"),
            .restartDiscovery = step("restart"),
            .quickScan = step("quick scan"),
            .terminateApp = [&ran] { ran << "terminate"; },
        };
        const LogCapture log;
        const auto outcome = finishTask(onPowerEvent(event, actions));
        // The errors of single steps must not come out of the handler, even when every step fails.
        QVERIFY(outcome.done && !outcome.error);
        QCOMPARE(ran, steps);
        QCOMPARE(log.messages("Power").size(), warnings);
    }

    // Over a bus of the test's own with a logind of its own: the events arrive, and the delay
    // inhibitor is held except between the handling of "sleep" and waking up.
    void followsLogindHoldingAnInhibitor() {
        PrivateSessionBus bus;
        if (!bus.isRunning()) QSKIP(qPrintable(bus.error()));
        QDBusConnection service = bus.connect(QStringLiteral("logind"));
        FakeLogind logind;
        QVERIFY(serveLogind(service, logind));

        // The program gets a connection of its own, so its calls and the signals really cross the
        // bus.
        LogindPowerEvents power(bus.connect(QStringLiteral("application")));
        QStringList events;
        // While this is set, the handler below waits on it, which stretches the handling of an
        // event; while it is null, the handler finishes at once.
        CompletionSignal* pending = nullptr;
        // The event is taken by value, so the coroutine keeps its own copy while it is suspended.
        auto subscription = power.subscribe([&](QString event) -> QCoro::Task<> {
            events << event;
            if (pending) co_await *pending;
        });
        QTRY_VERIFY(power.holdsInhibitor());
        QCOMPARE(logind.inhibitCalls.size(), 1);
        // Entry 0 is what is inhibited and entry 3 the mode. With "delay" logind waits for a
        // limited time and does not refuse the sleep.
        QCOMPARE(logind.inhibitCalls[0][0], QStringLiteral("sleep:shutdown"));
        QCOMPARE(logind.inhibitCalls[0][3], QStringLiteral("delay"));
        QVERIFY(logind.lastInhibitorHeld());

        // The computer waits while "sleep" is handled, and goes on once it is done.
        CompletionSignal announced;
        // Set before the signal is sent, so the handler finds it when "sleep" arrives.
        pending = &announced;
        emitLogindSignal(service, "PrepareForSleep", true);
        QTRY_COMPARE(events, QStringList{"sleep"});
        // Gives a release that comes too early the time to show, before the inhibitor is checked.
        settle();
        QVERIFY(logind.lastInhibitorHeld());
        announced.complete();
        QTRY_VERIFY(!logind.lastInhibitorHeld());
        // Cleared so that the handlers of the later events no longer wait.
        pending = nullptr;

        emitLogindSignal(service, "PrepareForSleep", false);
        QTRY_COMPARE(events, (QStringList{"sleep", "woke_up"}));
        QTRY_VERIFY(power.holdsInhibitor());
        // The released inhibitor cannot be used again, so waking up takes a new one with a second
        // call.
        QCOMPARE(logind.inhibitCalls.size(), 2);
        QVERIFY(logind.lastInhibitorHeld());

        emitLogindSignal(service, "PrepareForShutdown", true);
        QTRY_COMPARE(events, (QStringList{"sleep", "woke_up", "terminate_app"}));
        // Nothing is pending now, so the handling ends at once and the inhibitor is let go without
        // further help.
        QTRY_VERIFY(!logind.lastInhibitorHeld());

        // A called-off shutdown takes the inhibitor again; the end of the subscription lets go.
        emitLogindSignal(service, "PrepareForShutdown", false);
        QTRY_VERIFY(logind.lastInhibitorHeld());
        // The third call follows the shutdown that was called off, after those at the start and on
        // waking up.
        QCOMPARE(logind.inhibitCalls.size(), 3);
        // Ends the subscription while an inhibitor is held, so its release must come from this and
        // not from a handled event.
        subscription.reset();
        QTRY_VERIFY(!logind.lastInhibitorHeld());
        emitLogindSignal(service, "PrepareForSleep", true);
        settle(200);
        // Still sleep, woke_up and terminate_app: the called-off shutdown sent no event, and
        // neither did the signal after the subscription ended.
        QCOMPARE(events.size(), 3);
    }

    // The user logs out: logind removes the session the program belongs to, which ends the
    // program as a shutdown does. Other sessions ending change nothing, and without a session
    // of its own the program still follows sleep and shutdown.
    void theEndOfTheUsersSessionEndsTheApplication_data() {
        QTest::addColumn<QString>("session");  // the id logind names for the program; empty: none
        QTest::newRow("in a session") << "c7";
        QTest::newRow("in none") << "";
    }
    void theEndOfTheUsersSessionEndsTheApplication() {
        QFETCH(QString, session);
        PrivateSessionBus bus;
        if (!bus.isRunning()) QSKIP(qPrintable(bus.error()));
        QDBusConnection service = bus.connect(QStringLiteral("logind"));
        FakeLogind logind;
        QVERIFY(serveLogind(service, logind));
        // Registered only when the row names a session. Otherwise nothing answers at session/auto,
        // which stands for a program without a session.
        FakeLoginSession own(session);
        if (!session.isEmpty())
            QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"), &own,
                                           QDBusConnection::ExportAllProperties));

        // Opened before subscribing, since the line about the missing login session is logged at
        // info level while the subscription starts up.
        const LogCapture log(LogLevel::Info);
        LogindPowerEvents power(bus.connect(QStringLiteral("application")));
        QStringList events;
        auto subscription = power.subscribe([&](QString event) -> QCoro::Task<> {
            events << event;
            co_return;
        });
        QTRY_VERIFY(power.holdsInhibitor());
        if (session.isEmpty()) {
            // Waits until the search for a session has ended, so that the removal below meets a
            // program that knows it has none.
            QTRY_COMPARE(log.messages("Power").filter("No login session").size(), 1);
            emitSessionRemoved(service, QStringLiteral("c7"));
            settle(200);
            QCOMPARE(events, QStringList{});
            emitLogindSignal(service, "PrepareForShutdown", true);
        } else {
            // The id comes from logind by a call over the bus. Without this wait the removal could
            // arrive before the program knows which session is its own.
            QTRY_COMPARE(power.followedSession(), session);
            // Another session's end, which must be ignored; the program's own is c7.
            emitSessionRemoved(service, QStringLiteral("c2"));
            settle(200);
            QCOMPARE(events, QStringList{});
            emitSessionRemoved(service, session);
        }
        // Reached by a shutdown in one row and by the end of the session in the other: both give a
        // single terminate_app.
        QTRY_COMPARE(events, QStringList{"terminate_app"});
        QTRY_VERIFY(!logind.lastInhibitorHeld());
    }

    void withoutASystemBusSaysSoOnce() {
        // No socket exists at this path, so the connection fails without needing a bus. Its name
        // is used again below to remove it from Qt's list.
        LogindPowerEvents power(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/system_bus_socket"), QStringLiteral("no system bus")));
        const LogCapture log(LogLevel::Info);
        const Subscription subscription = power.subscribe([](QString) -> QCoro::Task<> { co_return; });
        // Without a bus there is nothing to follow, so the subscription comes back empty.
        QVERIFY(!subscription);
        QCOMPARE(log.messages("Power").size(), 1);
        QVERIFY(log.messages("Power").first().startsWith("No system bus: sleep and shutdown are not followed"));
        QDBusConnection::disconnectFromBus(QStringLiteral("no system bus"));
    }

    void withoutLogindTheInhibitorIsMissedOnce() {
        // A running bus on which nobody serves logind, unlike the test above, where the bus itself
        // is missing.
        PrivateSessionBus bus;
        if (!bus.isRunning()) QSKIP(qPrintable(bus.error()));
        LogindPowerEvents power(bus.connect(QStringLiteral("application")));
        const LogCapture log;
        const Subscription subscription = power.subscribe([](QString) -> QCoro::Task<> { co_return; });
        // Compared with the whole list, so a second line about the same failure would break the
        // test.
        QTRY_COMPARE(log.messages("Power"), QStringList{"Cannot delay sleep and shutdown for the exit announcement"});
        QVERIFY(!power.holdsInhibitor());
    }
};

PLOVAXEN_TEST(TestPowerEvents)
#include "tst_power_events.moc"
