#include "HeadlessProgramEnvironment.h"
#include "HelloFlood.h"
#include "PrivateNetwork.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

constexpr qint64 kMillisecond = 1'000'000;

}  // namespace

// The whole program without a display, alone in a network namespace of this test's own where it
// serves on 127.0.0.1, while a paired peer says hello again and again from this test, each time
// under a new name. Whatever way the program ends, the names it answered are in its store: all
// of them after a termination signal, all but those of the last half second after a kill.
class TestStoreUnderHellos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The namespace has nothing but its loopback: nothing the program sends leaves it.
        PRIVATE_NETWORK_REQUIRE();
    }

    void answeredNamesAreStored_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<qint64>("unstoredMs");
        QTest::newRow("SIGTERM") << int(SIGTERM) << qint64(0);
        QTest::newRow("SIGKILL") << int(SIGKILL) << qint64(500);
    }
    void answeredNamesAreStored() {
        QFETCH(int, signalNumber);
        QFETCH(qint64, unstoredMs);
        const TestIdentity& peer = testIdentity(1);
        QTemporaryDir home;
        const QString storeFile = home.filePath(QStringLiteral("data/plovaxen/shared_preferences.json"));
        QVERIFY(QDir().mkpath(QFileInfo(storeFile).path()));
        QFile seeded(storeFile);
        QVERIFY(seeded.open(QIODevice::WriteOnly));
        seeded.write(HelloFlood::storeWithPeer(peer));
        seeded.close();

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = headlessProgramEnvironment();
        environment.insert("XDG_DATA_HOME", home.filePath(QStringLiteral("data")));
        environment.insert("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
        environment.insert("XDG_RUNTIME_DIR", home.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PLOVAXEN_PROGRAM), {});
        QVERIFY(program.waitForStarted(5000));

        HelloFlood flood({.peer = &peer});
        QVERIFY2(flood.connect(), "the program's server did not come up");
        const qint64 until = monotonicNs() + 1500 * kMillisecond;
        QVERIFY(flood.run([&] { return monotonicNs() >= until; }));
        const qint64 ended = monotonicNs();
        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(20000));
        if (signalNumber != SIGKILL) QCOMPARE(program.exitCode(), 0);

        const std::optional<qint64> storedName = flood.storedRename(storeFile);
        QVERIFY2(storedName, "the store keeps no name of the flood for the peer");
        QCOMPARE(flood.refused(), 0);
        const qint64 mustBeStored = flood.answers().answeredBy(ended - unstoredMs * kMillisecond);
        QVERIFY2(flood.answered() > 100, qPrintable(QString::number(flood.answered())));
        QVERIFY2(*storedName >= mustBeStored, qPrintable(QStringLiteral("stored %1, answered %2 (%3 in all)")
                                                             .arg(*storedName)
                                                             .arg(mustBeStored)
                                                             .arg(flood.answered())));
    }
};

PLOVAXEN_TEST(TestStoreUnderHellos)
#include "tst_store_under_hellos.moc"
