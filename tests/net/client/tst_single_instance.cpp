/*
 * Tests the question a second process asks at its start: is an instance already running on this
 * port, and did it show itself? A scripted TLS peer, a closed port and a silent TCP server play
 * the other side, and the task must end with true or false in each case. Sockets run in real time,
 * while the time limit follows the fake clock.
 */
#include "FakeClock.h"
#include "ScriptedTlsPeer.h"
#include "TaskOutcome.h"
#include "TestIdentities.h"
#include "TestMain.h"
#include "net/client/SingleInstance.h"

#include <QTcpServer>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

const QString kToken = QStringLiteral("app.plovaxen.remote.win");

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // When this check fails, Qt Test skips the test functions of the class, which could not work
    // without TLS.
    void initTestCase() { QVERIFY(QSslSocket::supportsSsl()); }

    // The running instance decides by its answer; the second process has no certificate to
    // expect, so any certificate is accepted, and it presents its own.
    void onlyA2xxAnswerMeansShown_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("403 wrong token") << 403 << false;
        QTest::newRow("404 other program") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }

    void onlyA2xxAnswerMeansShown() {
        QFETCH(int, status);
        QFETCH(bool, shown);
        // Never advanced in this test, so the 100 ms limit cannot cut off the real handshake.
        FakeClock clock;
        // The two sides use different identities, so the fingerprint check at the end can tell the
        // caller's certificate from the peer's.
        ScriptedTlsPeer running(testIdentity(1));
        running.reply("POST", "/velmor/remote/show", status, "{}");
        const auto& own = testIdentity(0);

        auto outcome = startTask(askRunningInstanceToShow(running.port(), own.tls(), kToken, clock));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, std::optional<bool>(shown));
        const auto requests = running.requestsTo("/velmor/remote/show");
        // A failed QCOMPARE leaves the test, so the element access below is reached only with
        // exactly one request.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].query.queryItemValue("token"), kToken);
        QVERIFY(requests[0].body.isEmpty());
        QCOMPARE(requests[0].clientFingerprint, own.fingerprint);
    }

    void nothingListeningMeansNoInstance() {
        FakeClock clock;
        quint16 port = 0;
        {
            // Port 0 lets the system choose a free port. The probe closes at the end of this
            // block, before the question is asked, so the connection finds no listener.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        auto outcome = startTask(askRunningInstanceToShow(port, testIdentity(0).tls(), kToken, clock));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, std::optional<bool>(false));
    }

    // Something accepts the connection but never speaks TLS: after 100 ms the start goes on.
    void noTlsWithin100msMeansNoInstance() {
        FakeClock clock;
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const auto identity = testIdentity(0).tls();
        auto outcome = startTask(askRunningInstanceToShow(silent.serverPort(), identity, kToken, clock));
        // Waits until the TCP connection exists, so that what follows tests a missing handshake
        // and not a missing connection.
        QTRY_VERIFY(silent.hasPendingConnections());
        // Real time for the event loop to deliver pending events; it does not count towards the
        // limit on the fake clock.
        QTest::qWait(20);
        QVERIFY(!outcome->done);
        clock.advance(99ms);
        QTest::qWait(20);
        QVERIFY(!outcome->done);
        // 99 ms plus 1 ms reaches the limit exactly; the check before it shows that the task does
        // not give up early.
        clock.advance(1ms);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, std::optional<bool>(false));
    }
};

PLOVAXEN_TEST(TestSingleInstance)
#include "tst_single_instance.moc"
