#include "FakeClock.h"
#include "PrivateNetwork.h"
#include "TestMain.h"
#include "TlsTestClient.h"
#include "net/http/server/HttpsServer.h"
#include "net/http/server/JsonReply.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

const QByteArray kCommand = "POST /command HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}";

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }

// Ends a flood that is still running when its test ends early.
struct FloodEnd {
    void operator()(QProcess* flood) const {
        flood->closeWriteChannel();
        if (flood->state() != QProcess::NotRunning) flood->waitForFinished(10'000);
        delete flood;
    }
};
using Flood = std::unique_ptr<QProcess, FloodEnd>;

// Floods `port` on 127.0.0.1 from `sources` addresses from 127.0.0.2 on, until floodCounts() or
// for `seconds` at most.
Flood startFlood(quint16 port, int sources, int perSecond, bool tls, int seconds = 60) {
    Flood flood(new QProcess);
    flood->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    flood->start(QStringLiteral(TLS_FLOOD), {"127.0.0.1", QString::number(port), "127.0.0.2", QString::number(sources),
                                             QString::number(perSecond), tls ? "tls" : "silent", QString::number(seconds)});
    return flood;
}

// Ends the flood and gives its counts by name ("refused", "dropped" ...).
QHash<QByteArray, qint64> floodCounts(QProcess& flood) {
    flood.closeWriteChannel();
    if (flood.state() != QProcess::NotRunning && !flood.waitForFinished(60'000)) return {};
    const QList<QByteArray> words = flood.readAllStandardOutput().simplified().split(' ');
    QHash<QByteArray, qint64> counts;
    for (qsizetype at = 0; at + 1 < words.size(); at += 2) counts.insert(words[at], words[at + 1].toLongLong());
    return counts;
}

}  // namespace

// Floods of connections from several addresses at once, each test in a network namespace of its
// own; a known (paired) client keeps connecting anew for its commands meanwhile.
class TestConnectionFlood : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        PRIVATE_NETWORK_REQUIRE();
        clock_ = std::make_unique<FakeClock>();
    }

    void cleanup() {
        server_.reset();
        // Closed connections are deleted later and keep their timers until then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock_.reset();
    }

    // Connections that never start their handshake, from four addresses, arriving far faster
    // than slots free up: each address gets a few handshakes under way, room is made at the
    // expense of the address holding the most, and the known client, connecting anew for every
    // command, is answered every time.
    void aFloodDoesNotLockOutAKnownClient() {
        HttpServerLimits limits;
        limits.maxConnections = 16;
        HttpsServer& server = startServer(limits);
        const auto flood = startFlood(server.port(), 4, 4000, false);
        QTRY_COMPARE(server.connectionCount(), limits.maxConnections);

        int answered = 0;
        for (int command = 0; command < 20; ++command) {
            TlsTestClient client(testIdentity(1));
            if (!client.connectTo(server.port(), QHostAddress::LocalHost, 5000)) continue;
            const auto reply = client.request(kCommand);
            if (reply && reply->status == 200) ++answered;
            QVERIFY(server.connectionCount() <= limits.maxConnections);
        }
        QCOMPARE(answered, 20);
        QVERIFY(floodCounts(*flood).value("refused") > 0);
    }

    // Under a low open-file limit the server takes fewer slots, and the descriptors it holds,
    // closing ones included, stay within them: a handshaking and connected flood from sixteen
    // addresses leaves the rest of the program room to write files and connect out, and the
    // known client is answered throughout.
    void descriptorsStayWithinTheBudgetUnderALowLimit() {
        rlimit original{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &original); });
        const int before = openDescriptors();
        rlimit lowered = original;
        lowered.rlim_cur = rlim_t(before + 128);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

        HttpServerLimits limits;
        // What is open already, and this test's own files, clients and the flood's pipes.
        limits.descriptorReserve = before + 32;
        HttpsServer& server = startServer(limits);
        const int budget = 128 - 32 - limits.maxClosingConnections;
        QCOMPARE(server.connectionSlots(), budget);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        int writes = 0, failedWrites = 0, mostConnections = 0, mostHeld = 0, mostOpen = 0;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            QFile file(folder.filePath(QStringLiteral("store.json")));
            ++writes;
            if (!file.open(QIODevice::WriteOnly) || file.write("{}") != 2) ++failedWrites;
            mostConnections = std::max(mostConnections, server.connectionCount());
            mostHeld = std::max(mostHeld, server.descriptorCount());
            mostOpen = std::max(mostOpen, openDescriptors());
        });
        sampler.start(2);

        const auto flood = startFlood(server.port(), 16, 500, true);
        int answered = 0;
        for (int command = 0; command < 10; ++command) {
            TlsTestClient client(testIdentity(1));
            if (!client.connectTo(server.port(), QHostAddress::LocalHost, 5000)) continue;
            const auto reply = client.request(kCommand);
            if (reply && reply->status == 200) ++answered;
            QTest::qWait(200);
        }
        const auto counts = floodCounts(*flood);
        sampler.stop();

        QCOMPARE(answered, 10);
        QCOMPARE(failedWrites, 0);
        QVERIFY(writes > 100);
        QVERIFY2(mostHeld <= budget + limits.maxClosingConnections, qPrintable(QString::number(mostHeld)));
        QVERIFY2(mostOpen < int(lowered.rlim_cur), qPrintable(QString::number(mostOpen)));
        QCOMPARE(mostConnections, budget);  // the flood filled every slot
        QVERIFY(counts.value("refused") + counts.value("dropped") > 0);  // and was turned away
        QTRY_COMPARE(server.descriptorCount(), 0);
    }

private:
    HttpsServer& startServer(const HttpServerLimits& limits) {
        server_ = std::make_unique<HttpsServer>(*clock_, limits);
        HttpsServer& server = *server_;
        const QString known = testIdentity(1).fingerprint;
        server.setKnownClients([known](const QString& fingerprint) { return fingerprint == known; });
        HttpRouter router;
        router.post("/command", [](const HttpRequest&) -> QCoro::Task<HttpResponse> {
            co_return jsonReply(200, {.body = boost::json::object{}});
        });
        server.start(QHostAddress::LocalHost, 0, std::move(router), testIdentity(0).certificate,
                     testIdentity(0).privateKey);
        return server;
    }

    std::unique_ptr<FakeClock> clock_;
    std::unique_ptr<HttpsServer> server_;
};

PLOVAXEN_TEST(TestConnectionFlood)
#include "tst_connection_flood.moc"
