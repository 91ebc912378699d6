#include "TestMain.h"
#include "net/http/server/StrangerTurns.h"

#include <QTimer>
#include <QtTest>

#include <memory>

using namespace plovaxen;

namespace {

// One round of the event loop that goes to poll its sockets.
void goRound() {
    QTimer::singleShot(0, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

class TestStrangerTurns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A turn nobody else waits for comes at once, but only one a round: the others wait for the
    // loop to go round, one each round, in the order they asked, each asked for once.
    void oneTurnARound() {
        StrangerTurns turns;
        QObject first, second, third;
        QStringList taken;
        const auto take = [&taken](const QString& name) { return [&taken, name] { taken << name; }; };
        goRound();
        QVERIFY(turns.request(&first, take("first")));
        QVERIFY(!turns.request(&second, take("second")));
        QVERIFY(!turns.request(&third, take("third")));
        QVERIFY(!turns.request(&second, take("second again")));
        QVERIFY(taken.isEmpty());
        goRound();
        QCOMPARE(taken, QStringList{"second"});
        // While a turn waits, nobody jumps the queue, even in a fresh round.
        QVERIFY(!turns.request(&first, take("first")));
        goRound();
        QCOMPARE(taken, (QStringList{"second", "third"}));
        goRound();
        QCOMPARE(taken, (QStringList{"second", "third", "first"}));
        // With nobody waiting, the next round's first turn comes at once again.
        goRound();
        QVERIFY(turns.request(&second, take("second")));
        QVERIFY(!turns.request(&third, take("third")));
        goRound();
        QCOMPARE(taken, (QStringList{"second", "third", "first", "third"}));
    }

    // A connection that is gone before its turn comes loses it to the next one.
    void goneConnectionsLoseTheirTurn() {
        StrangerTurns turns;
        QObject first, third;
        auto second = std::make_unique<QObject>();
        QStringList taken;
        goRound();
        QVERIFY(turns.request(&first, [] {}));
        QVERIFY(!turns.request(second.get(), [&taken] { taken << "second"; }));
        QVERIFY(!turns.request(&third, [&taken] { taken << "third"; }));
        second.reset();
        goRound();
        QCOMPARE(taken, QStringList{"third"});
    }
};

PLOVAXEN_TEST(TestStrangerTurns)
#include "tst_stranger_turns.moc"
