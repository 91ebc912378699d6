/*
 * Checks the lock file that keeps a second instance from starting: who holds it, when it is
 * released and what is reported when it cannot be taken. acquire() reports failure through the
 * returned object's state, and the lock lasts as long as the object that owns it. The tests
 * therefore steer it through scope, moves and destruction, each in a temporary folder.
 */
#include "TestMain.h"
#include "shell/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen;

class TestInstanceLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstHoldsItAndNamesItself() {
        QTemporaryDir run;
        const InstanceLock lock = InstanceLock::acquire(run.path());
        QCOMPARE(lock.state(), InstanceLock::State::held);
        QFile file(run.filePath(QStringLiteral("plovaxen.lock")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the process id in decimal and a newline, for example "4242\n" for process
        // 4242.
        QCOMPARE(file.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    }

    // Another holder is seen as such, with its process, until it lets go.
    void aSecondFindsItHeldUntilReleased() {
        QTemporaryDir run;
        // Held through a pointer so that it can be destroyed in the middle of the test. Both locks
        // belong to this one process, so the lock has to conflict between two objects and not only
        // between two processes.
        auto first = std::make_unique<InstanceLock>(InstanceLock::acquire(run.path()));
        const InstanceLock second = InstanceLock::acquire(run.path());
        QCOMPARE(second.state(), InstanceLock::State::heldElsewhere);
        QCOMPARE(second.holder(), std::optional<qint64>(QCoreApplication::applicationPid()));

        // Moving it keeps it held.
        InstanceLock moved = std::move(*first);
        // Destroying the moved-from object must not release the lock, because ownership has passed
        // to `moved`.
        first.reset();
        QCOMPARE(InstanceLock::acquire(run.path()).state(), InstanceLock::State::heldElsewhere);
        // Assigning another lock to `moved` has to release the one it held, which the next line
        // confirms by taking it. Whether the new folder can be locked does not matter here.
        moved = InstanceLock::acquire(run.path() + QStringLiteral("/elsewhere"));
        QCOMPARE(InstanceLock::acquire(run.path()).state(), InstanceLock::State::held);
    }

    // A lock nobody can take tells why.
    void anUnusableFolderMakesItUnavailable_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "/nonexistent/run"
                                 << "Cannot open /nonexistent/run/plovaxen.lock: No such file or directory";
        QTest::newRow("none") << ""
                              << "No runtime folder for the lock file (XDG_RUNTIME_DIR is not set)";
    }
    void anUnusableFolderMakesItUnavailable() {
        QFETCH(QString, folder);
        QFETCH(QString, error);
        // A failed acquire still returns an object, so the caller can tell "unavailable" from
        // "heldElsewhere" and show the reason.
        const InstanceLock lock = InstanceLock::acquire(folder);
        QCOMPARE(lock.state(), InstanceLock::State::unavailable);
        QCOMPARE(lock.error(), error);
    }

    void theUsersRuntimeFolderHoldsIt() {
        QCOMPARE(InstanceLock::defaultDirectory(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    }
};

PLOVAXEN_TEST(TestInstanceLock)
#include "tst_instance_lock.moc"
