/*
 * Runs a real HttpsServer on loopback and talks to it over TLS, from the handshake to the close:
 * routing, keep-alive, pipelining, limits, deadlines and sharing between clients. Each test gets a
 * fresh server and clock from init(), with the routes of makeRouter(). Two kinds of time are in
 * play: the server's limits run on the fake clock_, while bytes travel in real time, so a test
 * first lets them arrive and then advances the clock. The handlers report back through waiting_,
 * finished_ and servedTo_, and /wait stays suspended until gate_ is opened.
 */
#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "TlsTestClient.h"
#include "core/logging/Log.h"
#include "net/http/server/HttpsServer.h"
#include "net/http/server/JsonReply.h"
#include "net/http/server/RemoteAddress.h"
#include "net/http/server/RequestBodyReader.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <boost/json.hpp>

#include <sys/resource.h>
#include <unistd.h>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

// Holds deferred handlers until the test opens it.
class Gate : public QObject {
    Q_OBJECT

public:
    // A signal is not remembered: this releases the handlers suspended right now, and a later one
    // waits for the next call. A test therefore has to let its handler reach the gate before
    // opening it.
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

namespace {

// The extra fields must be complete lines ending in CRLF, since the blank line that ends the head
// follows them directly.
QByteArray get(const QByteArray& target, const QByteArray& extraFields = {}) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraFields + "\r\n";
}

// The length field is always written from the body, so tests that need a wrong or missing one
// spell out the request themselves.
QByteArray post(const QByteArray& target, const QByteArray& body, const QByteArray& extraFields = {}) {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n" + extraFields + "\r\n" + body;
}

QByteArray chunked(const QByteArray& target, const QList<QByteArray>& chunks) {
    QByteArray bytes = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are written in hexadecimal. An empty entry in the list would write a size of 0
    // and end the body early.
    for (const auto& chunk : chunks) bytes += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    return bytes + "0\r\n\r\n";
}

// Strings come back without quotes, other values as JSON text. A body that is no JSON object, or
// one that lacks the member, makes this throw and so fails the test.
QString member(const TestHttpResponse& response, const char* name) {
    const auto value = boost::json::parse(std::string_view(response.body.constData(), size_t(response.body.size())));
    const auto& found = value.as_object().at(name);
    if (found.is_string()) return QString::fromStdString(std::string(found.as_string()));
    return QString::fromStdString(boost::json::serialize(found));
}

}  // namespace

class TestHttpsServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Only the addresses are kept, so the identities have to live as long as the test object.
        serverIdentity_ = &testIdentity(0);
        clientIdentity_ = &testIdentity(1);
    }

    void init() {
        // Qt Test runs all slots on one object, so the counters would otherwise carry over from
        // the test before.
        waiting_ = 0;
        finished_ = 0;
        // The server holds on to this clock, so it is made before the server and destroyed after
        // it in cleanup().
        clock_ = std::make_unique<FakeClock>();
        server_ = std::make_unique<HttpsServer>(*clock_);
        // The test client is a known one, as a paired peer is; clients without a certificate are
        // strangers.
        server_->setKnownClients([this](const QString& fingerprint) { return fingerprint == clientIdentity_->fingerprint; });
        // Port 0 lets the system pick a free port, which tests read back through server_->port().
        server_->start(QHostAddress::LocalHost, 0, makeRouter(), serverIdentity_->certificate,
                       serverIdentity_->privateKey);
        QVERIFY(server_->isListening());
    }

    void cleanup() {
        // The order matters: first the server, then its connections that await deletion, and the
        // clock they use last.
        server_.reset();
        // Closed connections are deleted later and keep their timers until then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock_.reset();
    }

    void routesOverTls_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("head");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET route") << get("/velmor/remote/info?deviceId=abc") << false << 200
                                   << QByteArray("{\"deviceId\":\"abc\"}");
        // There is no HEAD route in makeRouter(); the GET route answers, and its body is left out.
        QTest::newRow("HEAD on the GET route")
            << QByteArray("HEAD /velmor/remote/info?deviceId=abc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << true << 200
            << QByteArray();
        QTest::newRow("path parameter") << post("/velmor/remote/media/play-pause", "{}") << false << 200
                                        << QByteArray("{\"action\":\"play-pause\"}");
        QTest::newRow("unknown path") << get("/velmor/remote/nothing") << false << 404
                                      << QByteArray("{\"message\":\"Not found\"}");
        // The path exists but only for GET. The answer is 404 as for an unknown path, not 405.
        QTest::newRow("wrong method") << post("/velmor/remote/info", "{}") << false << 404
                                      << QByteArray("{\"message\":\"Not found\"}");
        QTest::newRow("handler throws") << get("/fail") << false << 500
                                        << QByteArray("{\"message\":\"Internal server error\"}");
        QTest::newRow("handler refuses") << get("/refuse") << false << 409
                                         << QByteArray("{\"message\":\"Blocked by another session\"}");
        // What clients send besides the common form is served as well.
        QTest::newRow("HTTP/1.0 without Host") << QByteArray("GET /velmor/remote/info?deviceId=1 HTTP/1.0\r\n\r\n")
                                               << false << 200 << QByteArray("{\"deviceId\":\"1\"}");
        QTest::newRow("empty Host") << QByteArray("GET /velmor/remote/info?deviceId=2 HTTP/1.1\r\nHost:\r\n\r\n")
                                    << false << 200 << QByteArray("{\"deviceId\":\"2\"}");
        QTest::newRow("absolute target, IPv6 Host")
            << QByteArray("GET https://[fe80::1]:41286/velmor/remote/info?deviceId=3 HTTP/1.1\r\nhost: [fe80::1]:41286\r\n\r\n")
            << false << 200 << QByteArray("{\"deviceId\":\"3\"}");
    }
    void routesOverTls() {
        QFETCH(QByteArray, request);
        QFETCH(bool, head);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        const auto reply = client.request(request, head);
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        QCOMPARE(reply->body, body);
        QCOMPARE(reply->headers.value("Content-Type"), QByteArray("application/json"));
        // {"deviceId":"abc"} is 18 bytes long, and the HEAD reply has to announce them although it
        // sends none.
        if (head) QCOMPARE(reply->headers.value("Content-Length"), QByteArray("18"));  // the GET body's length
        QVERIFY(client.isConnected());
    }

    void keepAliveAndClose() {
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        // Three requests share one connection. Staying open is the default of HTTP/1.1, so the
        // replies do not mention it.
        for (const QByteArray action : {"next", "mute", "previous"}) {
            const auto reply = client.request(post("/velmor/remote/media/" + action, "{}"));
            QVERIFY(reply);
            QCOMPARE(member(*reply, "action"), QString::fromLatin1(action));
            QVERIFY(!reply->headers.contains("Connection"));
        }
        // The second argument tells the client to expect no body. If the server sent one after
        // all, its bytes would be taken for the start of the next reply.
        QVERIFY(client.request("HEAD /velmor/remote/info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", true));
        const auto last = client.request(get("/velmor/remote/info", "Connection: close\r\n"));
        QVERIFY(last);
        QCOMPARE(last->status, 200);
        QCOMPARE(last->headers.value("Connection"), QByteArray("close"));
        QVERIFY(client.waitForDisconnected());
        // The server may notice the end a little later than the client does, hence the repeated
        // check.
        QTRY_COMPARE(server_->connectionCount(), 0);

        // HTTP/1.0 has the opposite default: the connection stays open only if the client asks,
        // and the reply then confirms it. The second request does not ask, so the server closes
        // after answering.
        TlsTestClient old(clientIdentity_);
        QVERIFY(old.connectTo(server_->port()));
        const auto kept = old.request("GET /velmor/remote/info HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(kept);
        QCOMPARE(kept->headers.value("Connection"), QByteArray("keep-alive"));
        QVERIFY(old.request("GET /velmor/remote/info HTTP/1.0\r\n\r\n"));
        QVERIFY(old.waitForDisconnected());
    }

    void pipelinedRequestsAnsweredInOrder() {
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        // All three requests arrive in one write. The second and third could be answered at once,
        // so only the server's ordering holds them back behind /wait.
        client.send(get("/wait") + post("/velmor/remote/media/mute", "{}") + get("/velmor/remote/info?deviceId=3"));
        QVERIFY(!client.readResponse(false, 300));  // the first reply is deferred, so nothing may pass it
        gate_.open();
        const auto first = client.readResponse();
        const auto second = client.readResponse();
        const auto third = client.readResponse();
        QVERIFY(first && second && third);
        QCOMPARE(first->body, QByteArray("{\"waited\":true}"));
        QCOMPARE(member(*second, "action"), QStringLiteral("mute"));
        QCOMPARE(member(*third, "deviceId"), QStringLiteral("3"));
    }

    void deferredReplyStopsTheIdleClock() {
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        client.send(get("/wait"));
        // The clock may move only once the handler is running. Before that the connection would
        // count as idle and be closed by the jump.
        QTRY_COMPARE(waiting_, 1);
        // Ten minutes is twenty times the idle limit of 30 s, so a limit that still ran during the
        // handler would surely strike.
        clock_->advance(10min);  // a user may take long to answer
        QVERIFY(client.isConnected());
        gate_.open();
        const auto reply = client.readResponse();
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);

        // Once the reply is out, the idle limit counts again from the last activity.
        clock_->advance(29s);
        QVERIFY(!client.waitForDisconnected(50));
        // 29 s and 1 s make the 30 s limit, counted from the reply and not from the request ten
        // minutes before it.
        clock_->advance(1s);
        QVERIFY(client.waitForDisconnected());
        QTRY_COMPARE(server_->connectionCount(), 0);
    }

    void idleConnectionTimesOut() {
        TlsTestClient idle(clientIdentity_);
        QVERIFY(idle.connectTo(server_->port()));
        settle(50);  // the server's side of the handshake ends a moment after the client's
        // One millisecond short of the limit the connection must live, and one more must end it,
        // which pins the limit to exactly 30 s.
        clock_->advance(29'999ms);
        QVERIFY(!idle.waitForDisconnected(50));
        clock_->advance(1ms);
        QVERIFY(idle.waitForDisconnected());
        QTRY_COMPARE(server_->connectionCount(), 0);
    }

    // Each request moves the idle limit on: the connection closes 30 s after its last request,
    // however the requests before it were spaced.
    void idleLimitCountsFromTheLastRequest_data() {
        QTest::addColumn<QList<int>>("gapsS");  // seconds before each request after the first
        QTest::newRow("one request") << QList<int>{};
        QTest::newRow("a second request 20 s on") << QList<int>{20};
        QTest::newRow("requests 29 s apart") << QList<int>{29, 29, 29};
        QTest::newRow("requests close together") << QList<int>{1, 1, 1, 1};
    }
    // With gaps of 29, 29 and 29 s the requests fall at 0, 29, 58 and 87 s, so the connection must
    // last until 117 s, though it is far older than 30 s by then.
    void idleLimitCountsFromTheLastRequest() {
        QFETCH(QList<int>, gapsS);
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        QVERIFY(client.request(get("/velmor/remote/info")));
        for (const int gap : gapsS) {
            clock_->advance(std::chrono::seconds(gap));
            QVERIFY(client.request(get("/velmor/remote/info")));
        }
        // Lets the server finish its side of the last reply before the clock jumps.
        settle(20);
        clock_->advance(29'999ms);
        QVERIFY(!client.waitForDisconnected(50));
        clock_->advance(1ms);
        QVERIFY(client.waitForDisconnected());
        QTRY_COMPARE(server_->connectionCount(), 0);
    }

    // A head or a body that trickles in keeps its connection no longer than its deadline, however
    // often a byte arrives; the connection is dropped without a reply.
    void requestDeadlines_data() {
        QTest::addColumn<QByteArray>("complete");  // sent at once
        QTest::addColumn<QByteArray>("trickle");   // then one byte a second
        QTest::addColumn<int>("deadlineS");
        QTest::newRow("head") << QByteArray() << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: a")
                              << 10;
        // The deadline belongs to the head being received, not to the connection: an earlier
        // request that was served does not use it up.
        QTest::newRow("head after a served request") << get("/velmor/remote/info")
                                                     << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost: 127") << 10;
        // One hundred bytes are declared and only thirty arrive before the deadline, so the body
        // stays incomplete to the end.
        QTest::newRow("body") << QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n")
                              << QByteArray(40, 'a') << 30;
    }
    void requestDeadlines() {
        QFETCH(QByteArray, complete);
        QFETCH(QByteArray, trickle);
        QFETCH(int, deadlineS);
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        // The deadline counts from the first byte the server's side of the connection sees.
        QTRY_COMPARE(server_->handshakeCount(), 0);
        if (!complete.isEmpty()) {
            client.send(complete);
            // The reply to the served request is taken here; left unread, it would spoil the check
            // at the end that nothing was sent at the deadline.
            if (complete.startsWith("GET")) QVERIFY(client.readResponse());
            settle(20);
        }
        // The first byte goes out with the clock unmoved and starts the deadline. After the loop
        // deadlineS - 1 seconds have passed, with a byte in each of them, so a deadline that
        // restarted on every byte would not strike below.
        for (int second = 0; second < deadlineS; ++second) {
            if (second > 0) clock_->advance(1s);
            client.send(trickle.mid(second % trickle.size(), 1));
            // Gives the byte real time to arrive before the clock moves on; otherwise several
            // could reach the server together.
            settle(5);
        }
        clock_->advance(999ms);  // deadlineS - 1 seconds passed before
        QVERIFY(!client.waitForDisconnected(50));
        clock_->advance(1ms);
        QVERIFY(client.waitForDisconnected());
        // The client sees a bare close, with no error reply before it.
        QVERIFY(client.socket().readAll().isEmpty());
        QTRY_COMPARE(server_->connectionCount(), 0);
    }

    // A client that goes away in the middle of its body closed its own connection: no warning.
    void aClientClosingMidBodyIsNoWarning() {
        QList<LogRecord> warnings;
        const auto listener = LogRoot::addListener([&](const LogRecord& record) {
            if (record.level >= LogLevel::Warning) warnings << record;
        });
        {
            // The inner block ends the client's life, which closes the connection with 94 of the
            // 100 declared bytes unsent.
            TlsTestClient client(clientIdentity_);
            QVERIFY(client.connectTo(server_->port()));
            client.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"half");
            settle(50);
        }
        QTRY_COMPARE(server_->connectionCount(), 0);
        // An aborted body makes readBodyLimited() throw std::runtime_error inside /echo, and a
        // handler that throws this usually leaves a warning. The handler may resume after the
        // connection is gone, so the test waits for it before counting.
        settle(50);
        QCOMPARE(warnings.size(), 0);
    }

    // Whatever a client pipelines, the server holds a bounded amount for it: it stops reading
    // while the client leaves its replies untaken, or while a deferred reply keeps the next
    // requests waiting; then every request is answered in order.
    void aClientIsHeldToBoundedBuffers_data() {
        // The rows fill different buffers: a thousand replies of 16 KiB, about 16 MB, that the
        // client does not take, and ten thousand small requests stuck behind one deferred reply.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("pipelined");
        QTest::addColumn<int>("count");
        QTest::newRow("slow reader, large replies") << QByteArray() << get("/big") << 1000;
        QTest::newRow("behind a deferred reply") << get("/wait") << get("/velmor/remote/info") << 10000;
    }
    void aClientIsHeldToBoundedBuffers() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, pipelined);
        QFETCH(int, count);
        // This has to be a known client. A stranger is read at a limited rate, and as clock_
        // stands still here, most of its requests would never be read.
        TlsTestClient client(clientIdentity_);
        client.socket().setReadBufferSize(4096);  // takes nothing until the test reads
        QVERIFY(client.connectTo(server_->port()));
        client.send(first + pipelined.repeated(count));

        // About 100 KiB: what the connection reads ahead, what Qt holds for it, the untaken
        // replies and the one reply that passed the bound.
        const qint64 bound = 128 * 1024;
        // The largest sample is what counts, as the amount held may fall again before things come
        // to rest.
        qint64 most = 0;
        QElapsedTimer quiet;
        quiet.start();
        // Samples every 10 ms until the amount has stayed the same for 300 ms, that is, until the
        // server has stopped reading. Starting from -1 makes the first sample count as a change.
        for (qint64 last = -1; quiet.elapsed() < 300;) {
            settle(10);
            const qint64 now = server_->bufferedBytes();
            most = std::max(most, now);
            if (now != last) quiet.restart();
            last = now;
        }
        QVERIFY2(most <= bound, qPrintable(QStringLiteral("%1 bytes held").arg(most)));
        // Without this lower bound the test would also pass if the buffers had never filled, and
        // would prove nothing.
        QVERIFY2(most > HttpServerLimits().maxUnsentBytes, "the client was never held back");

        // Needed for the row behind /wait; in the other row no handler is waiting and the signal
        // has no effect.
        gate_.open();
        // Zero means no limit to Qt, so the client now takes whatever the server sends.
        client.socket().setReadBufferSize(0);
        const int replies = count + (first.isEmpty() ? 0 : 1);
        // Holding a client back must not lose or refuse anything: every request sent gets its 200.
        for (int i = 0; i < replies; ++i) {
            const auto reply = client.readResponse();
            QVERIFY2(reply && reply->status == 200, qPrintable(QString::number(i)));
        }
        QVERIFY(client.isConnected());
    }

    void stopWhileAHandlerWaits() {
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        client.send(get("/wait"));
        QTRY_COMPARE(waiting_, 1);
        const quint16 port = server_->port();
        server_->stop();
        QVERIFY(!server_->isListening());
        // Checked without waiting, so stop() has to drop its connections before it returns.
        QCOMPARE(server_->connectionCount(), 0);
        QVERIFY(client.waitForDisconnected());

        // The port is free again at once, and the late completion finds no connection.
        server_->start(QHostAddress::LocalHost, port, makeRouter(), serverIdentity_->certificate,
                       serverIdentity_->privateKey);
        // Deletes the old connection for good before the gate opens, so that the handler resumes
        // with its connection really gone and not merely closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gate_.open();
        // The handler runs to its end although nobody can receive its reply.
        QTRY_COMPARE(finished_, 1);
        TlsTestClient again(clientIdentity_);
        QVERIFY(again.connectTo(port));
        QVERIFY(again.request(get("/velmor/remote/info")));

        // Destroying the server with a handler still waiting is as harmless.
        again.send(get("/wait"));
        // waiting_ counts arrivals and does not go down, so the second handler to wait brings it
        // to 2.
        QTRY_COMPARE(waiting_, 2);
        // Here the server object itself goes, not just its connections. cleanup() then resets an
        // empty pointer, which does nothing.
        server_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gate_.open();
        QTRY_COMPARE(finished_, 2);
    }

    void declaredOversizedBodyIsRefusedAtOnce_data() {
        QTest::addColumn<QByteArray>("length");
        QTest::newRow("one byte over") << QByteArray("65537");
        // 1099511627776 is 2 to the power of 40. Cut to 32 bits it would be 0 and pass as an empty
        // body, so the length has to be held in a wider type.
        QTest::newRow("a terabyte") << QByteArray("1099511627776");
    }
    void declaredOversizedBodyIsRefusedAtOnce() {
        QFETCH(QByteArray, length);
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        // Only the head is sent: the reply must not wait for body bytes.
        client.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + length + "\r\n\r\n");
        // If the server waited for the body it would send nothing here, as the client has no more
        // to give.
        const auto reply = client.readResponse();
        QVERIFY(reply);
        QCOMPARE(reply->status, 413);
        QCOMPARE(reply->body, QByteArray("{\"message\":\"Request body too large\"}"));
        QCOMPARE(reply->headers.value("Connection"), QByteArray("close"));
        QVERIFY(closedAfterRefusal(client));
    }

    void bodySizeLimit_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray limit(65536, 'a');
        QTest::newRow("65536 declared") << post("/echo", limit) << 200 << QByteArray("{\"length\":65536}");
        QTest::newRow("65537 declared") << post("/echo", limit + "a") << 413
                                        << QByteArray("{\"message\":\"Request body too large\"}");
        // Refused at its head while the rest is still on its way: the reply must not be lost
        // to a reset.
        QTest::newRow("a megabyte declared and sent") << post("/echo", QByteArray(1 << 20, 'a')) << 413
                                                      << QByteArray("{\"message\":\"Request body too large\"}");
        // The chunks carry 30000 and 35536 bytes. The limit applies to their sum of 65536, and the
        // framing around them does not count.
        QTest::newRow("65536 chunked") << chunked("/echo", {limit.left(30000), limit.mid(30000)}) << 200
                                       << QByteArray("{\"length\":65536}");
        // Each chunk is below the limit; it is the single byte in the third that takes the total
        // over.
        QTest::newRow("65537 chunked") << chunked("/echo", {limit.left(30000), limit.mid(30000), "a"}) << 413
                                       << QByteArray("{\"message\":\"Request body too large\"}");
        // 10001 is hexadecimal for 65537. No data follows, so the refusal has to come from the
        // announced size alone.
        QTest::newRow("chunk announced over the cap")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n") << 413
            << QByteArray("{\"message\":\"Request body too large\"}");
        // "zz" is no hexadecimal size, so the end of the body cannot be found.
        QTest::newRow("broken chunk framing")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                                              << 400 << QByteArray("{\"message\":\"Request body malformed\"}");
        QTest::newRow("invalid UTF-8") << post("/echo", "{\"a\":\"\xc3\x28\"}") << 400
                                       << QByteArray("{\"message\":\"Request body malformed\"}");
        QTest::newRow("record") << post("/record", "{\"name\":\"desk\"}") << 200 << QByteArray("{\"name\":\"desk\"}");
        QTest::newRow("record malformed") << post("/record", "[\"desk\"]") << 400
                                          << QByteArray("{\"message\":\"Request body malformed\"}");
    }
    void bodySizeLimit() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        const auto reply = client.request(request);
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        QCOMPARE(reply->body, body);
        if (status == 413) QVERIFY(closedAfterRefusal(client));
        // A body read to its end leaves the connection usable.
        if (status == 200 || request.contains("\xc3\x28")) QVERIFY(client.request(get("/velmor/remote/info")));
    }

    // The media handler replies without reading its body, so finding the start of the next request
    // is left to the connection.
    void bodyIsDrainedWhenTheHandlerIgnoresIt() {
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        const QByteArray head = "POST /velmor/remote/media/next HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n";
        client.send(head + "01234");  // the handler answers before the body is complete
        const auto reply = client.readResponse();
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
        QVERIFY(!reply->headers.contains("Connection"));
        // The five missing bytes have to be discarded first. Taken as the start of a new request,
        // they would turn its first line into "56789GET ...".
        client.send("56789" + get("/velmor/remote/info?deviceId=after"));
        const auto next = client.readResponse();
        QVERIFY(next);
        QCOMPARE(member(*next, "deviceId"), QStringLiteral("after"));
    }

    void expectContinue() {
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        // Only the head is sent: a client with this field holds its body back until it is told to
        // go on.
        client.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
        const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
        // The interim reply is a head without a body and comes before the real one, so its bytes
        // are read raw and removed; readResponse() then starts at the final reply.
        QVERIFY(client.waitUntil([&] { return client.socket().bytesAvailable() >= interim.size(); }, 10'000));
        QCOMPARE(client.socket().read(interim.size()), interim);
        client.send("hello");
        const auto reply = client.readResponse();
        QVERIFY(reply);
        QCOMPARE(reply->body, QByteArray("{\"length\":5}"));
    }

    void malformedHeads_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("not HTTP") << QByteArray("GARBAGE\r\n\r\n");
        QTest::newRow("request line without version") << QByteArray("GET /velmor/remote/info\r\nHost: x\r\n\r\n");
        QTest::newRow("field without colon") << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost: x\r\nAccept\r\n\r\n");
        QTest::newRow("space before colon") << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost : x\r\n\r\n");
        // The two fields give the body two different ends, so the start of the next request would
        // depend on which one is believed.
        QTest::newRow("length and chunked")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n");
        QTest::newRow("length not a number") << QByteArray("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n");
        QTest::newRow("two different lengths")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab");
        QTest::newRow("target without slash") << QByteArray("GET velmor/remote/info HTTP/1.1\r\nHost: x\r\n\r\n");
        // The server has to refuse this without waiting for a CRLF blank line, which never comes.
        QTest::newRow("bare line feeds") << QByteArray("GET /velmor/remote/info HTTP/1.1\nHost: x\n\n");
        // What RFC 9112 says a server must refuse with 400.
        QTest::newRow("two Host fields")
            << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n\r\n");
        // The two values are equal and the names differ only in case, yet it is refused: what
        // counts is that the field appears twice, in either version.
        QTest::newRow("two Host fields, HTTP/1.0")
            << QByteArray("GET /velmor/remote/info HTTP/1.0\r\nHost: a\r\nhost: a\r\n\r\n");
        // The same omission is accepted in an HTTP/1.0 request, as a row of routesOverTls() shows.
        QTest::newRow("HTTP/1.1 without Host") << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nAccept: */*\r\n\r\n");
        QTest::newRow("Host with user information")
            << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost: user@127.0.0.1\r\n\r\n");
        QTest::newRow("Host that is no host") << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost: a b\r\n\r\n");
        // A line that starts with a blank continues the field before it in the old folded form, so
        // it cannot be read as a field of its own.
        QTest::newRow("folded field line")
            << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: one\r\n two\r\n\r\n");
        QTest::newRow("folded with a tab")
            << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: one\r\n\ttwo\r\n\r\n");
        QTest::newRow("blank before the first field")
            << QByteArray("GET /velmor/remote/info HTTP/1.1\r\n Host: 127.0.0.1\r\n\r\n");
    }
    void malformedHeads() {
        QFETCH(QByteArray, request);
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        const auto reply = client.request(request);
        QVERIFY(reply);
        QCOMPARE(reply->status, 400);
        // The text is the same for every row, so the client does not learn which rule it broke.
        QCOMPARE(reply->body, QByteArray("{\"message\":\"Bad request\"}"));
        QCOMPARE(reply->headers.value("Connection"), QByteArray("close"));
        QVERIFY(closedAfterRefusal(client));
    }

    void headSizeLimit_data() {
        QTest::addColumn<int>("headSize");
        QTest::addColumn<int>("status");
        // 16384 bytes is the largest head accepted, one more is refused.
        QTest::newRow("16 KiB") << 16 * 1024 << 200;
        QTest::newRow("16 KiB and one byte") << 16 * 1024 + 1 << 431;
        QTest::newRow("64 KiB") << 64 * 1024 << 431;
    }
    void headSizeLimit() {
        QFETCH(int, headSize);
        QFETCH(int, status);
        const QByteArray start = "GET /velmor/remote/info HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Fill: ";
        const QByteArray end = "\r\n\r\n";
        // The filler makes up the difference, so the size under test covers the whole head, from
        // the request line to the closing blank line.
        const QByteArray head = start + QByteArray(headSize - start.size() - end.size(), 'x') + end;
        QCOMPARE(head.size(), headSize);
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(server_->port()));
        const auto reply = client.request(head);
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        if (status == 431) {
            QCOMPARE(reply->body, QByteArray("{\"message\":\"Request header fields too large\"}"));
            QVERIFY(closedAfterRefusal(client));
        }
    }

    void clientCertificateReachesTheHandler() {
        TlsTestClient withCertificate(clientIdentity_);
        QVERIFY(withCertificate.connectTo(server_->port()));
        const auto reply = withCertificate.request(get("/peer"));
        QVERIFY(reply);
        // The fingerprint that reaches the handler is that of the certificate shown in the
        // handshake; nothing in the request carries it.
        QCOMPARE(member(*reply, "fingerprint"), clientIdentity_->fingerprint);
        QCOMPARE(member(*reply, "ip"), QStringLiteral("127.0.0.1"));
        QCOMPARE(clientIdentity_->fingerprint.size(), 40);
        // The callback given to setKnownClients() compares fingerprints as plain text, so another
        // case would turn a known client into a stranger.
        QCOMPARE(clientIdentity_->fingerprint, clientIdentity_->fingerprint.toLower());

        // A client without a certificate still completes the handshake and is served; the handler
        // sees an empty fingerprint.
        TlsTestClient anonymous;
        QVERIFY(anonymous.connectTo(server_->port()));
        const auto served = anonymous.request(get("/peer"));
        QVERIFY(served);
        QCOMPARE(served->status, 200);
        QCOMPARE(member(*served, "fingerprint"), QString());
    }

    // A stranger that pipelines requests gets twenty read at once, then ten a second; a known
    // client gets every one at once.
    void strangersGetAFewRequestsReadASecond_data() {
        QTest::addColumn<bool>("known");
        QTest::newRow("stranger") << false;
        QTest::newRow("known client") << true;
    }
    // clock_ stands still while replies are counted, so those that arrive come from requests the
    // server was willing to read at that moment.
    void strangersGetAFewRequestsReadASecond() {
        QFETCH(bool, known);
        TlsTestClient client(known ? clientIdentity_ : nullptr);
        QVERIFY(client.connectTo(server_->port()));
        client.send(get("/velmor/remote/info").repeated(50));
        // Counts replies until none has come for the given real time, so each call costs at least
        // that long.
        const auto answered = [&](int timeoutMs) {
            int count = 0;
            while (client.readResponse(false, timeoutMs)) ++count;
            return count;
        };
        if (known) {
            QCOMPARE(answered(300), 50);
            return;
        }
        QCOMPARE(answered(300), 20);
        // At ten a second one request becomes due every 100 ms: after 99 ms none, with the last
        // millisecond one, and 1900 ms later another nineteen.
        clock_->advance(99ms);
        QCOMPARE(answered(100), 0);
        clock_->advance(1ms);
        QCOMPARE(answered(300), 1);
        clock_->advance(1900ms);
        QCOMPARE(answered(300), 19);
        // Forty of the fifty are answered by now. The other ten are held back, and having too many
        // queued is no reason to close.
        QVERIFY(client.isConnected());
    }

    // Strangers' requests are let in one at a time, taking turns with every other connection: a
    // known client's request does not wait behind all that the strangers have queued.
    void strangersTakeTurns() {
        std::vector<std::unique_ptr<TlsTestClient>> strangers;
        for (int i = 0; i < 8; ++i) {
            strangers.push_back(std::make_unique<TlsTestClient>());
            QVERIFY(strangers.back()->connectTo(server_->port()));
        }
        TlsTestClient known(clientIdentity_);
        QVERIFY(known.connectTo(server_->port()));
        QVERIFY(known.request(get("/velmor/remote/info")));  // the server has its side of the connection
        // Twenty is just what a stranger may have read at once, so all 160 requests can be served
        // without moving the clock.
        for (const auto& stranger : strangers) stranger->send(get("/served").repeated(20));
        QVERIFY(known.request(get("/served")));
        // The position in the order of serving tells how many strangers' requests went first. Were
        // the queues served one after another, the known client could come last, at 160; taking
        // turns keeps it well below 40.
        const qsizetype knownAt = servedTo_.indexOf(clientIdentity_->fingerprint);
        QVERIFY2(knownAt >= 0 && knownAt < 40, qPrintable(QString::number(knownAt)));
        // And every stranger still gets all of its requests answered.
        for (const auto& stranger : strangers) {
            for (int i = 0; i < 20; ++i) QVERIFY(stranger->readResponse());
        }
        // Eight strangers with twenty requests each and the one known request make 161.
        QCOMPARE(servedTo_.size(), 161);
    }

    // With every slot taken, a newcomer closes the least recently active connection of a client
    // that is not known; one the server owes a reply counts as active. A newcomer is refused only
    // when every slot belongs to a known client.
    void fullServerMakesRoomForNewcomers_data() {
        QTest::addColumn<bool>("known");
        QTest::newRow("strangers hold the slots") << false;
        QTest::newRow("known clients hold the slots") << true;
    }
    void fullServerMakesRoomForNewcomers() {
        QFETCH(bool, known);
        HttpServerLimits limits;
        limits.maxConnections = 4;
        // A server of its own, because the one from init() has the default limits. It shares the
        // clock, gate and counters with that one.
        HttpsServer server(*clock_, limits);
        server.setKnownClients([this](const QString& fingerprint) { return fingerprint == clientIdentity_->fingerprint; });
        server.start(QHostAddress::LocalHost, 0, makeRouter(), serverIdentity_->certificate, serverIdentity_->privateKey);
        std::vector<std::unique_ptr<TlsTestClient>> held;
        for (int i = 0; i < 4; ++i) {
            held.push_back(std::make_unique<TlsTestClient>(known ? clientIdentity_ : nullptr));
            QVERIFY(held.back()->connectTo(server.port()));
            // A reply shows that the server's side of the handshake has ended too: a client's
            // side ends first.
            QVERIFY(held.back()->request(get("/velmor/remote/info")));
        }
        QCOMPARE(server.connectionCount(), 4);
        // The first client is the oldest, and without a reply owed to it would be the first to go.
        held[0]->send(get("/wait"));  // owed a reply
        QTRY_COMPARE(waiting_, 1);
        // clock_ does not move in this test, so the order of use cannot come from its time alone;
        // the server has to track which activity came later.
        QVERIFY(held[1]->request(get("/velmor/remote/info")));  // active after 2 and 3

        std::vector<std::unique_ptr<TlsTestClient>> newcomers;
        // Newcomers are kept in the vector so that they hold their slots. The result is false if
        // the connection is refused, or if it is closed before a reply.
        const auto arrive = [&] {
            newcomers.push_back(std::make_unique<TlsTestClient>());
            return newcomers.back()->connectTo(server.port()) && newcomers.back()->request(get("/velmor/remote/info"));
        };
        if (known) {
            QVERIFY(!arrive());
            for (const auto& client : held) QVERIFY(client->isConnected());
            QCOMPARE(server.connectionCount(), 4);
            return;
        }
        // Clients 2 and 3 have been idle longest, in that order, and 1 was used after them. The
        // newcomers are more recent still, so none of them is pushed out here.
        for (const int expected : {2, 3, 1}) {
            QVERIFY(arrive());
            QVERIFY2(held[size_t(expected)]->waitForDisconnected(), qPrintable(QString::number(expected)));
            // Spells out who is left after each arrival: client 0 throughout, client 1 until its
            // own turn, client 3 only while 2 is the one that went.
            for (size_t i = 0; i < held.size(); ++i)
                QCOMPARE(held[i]->isConnected(), i == 0 || (expected != 1 && i == 1) || (expected == 2 && i == 3));
            QCOMPARE(server.connectionCount(), 4);
        }
        gate_.open();
        QVERIFY(held[0]->readResponse());  // the one owed a reply stayed and got it
    }

    // Room is taken from the address that holds the most connections of clients not known,
    // even when another address holds the least recently active one: one host's many
    // connections cost that host.
    void aFullServerTakesRoomFromTheAddressHoldingTheMost() {
        HttpServerLimits limits;
        limits.maxConnections = 4;
        HttpsServer server(*clock_, limits);
        server.start(QHostAddress::LocalHost, 0, makeRouter(), serverIdentity_->certificate, serverIdentity_->privateKey);
        std::vector<std::unique_ptr<TlsTestClient>> held;
        const auto connectFrom = [&](const char* source) {
            held.push_back(std::make_unique<TlsTestClient>());
            // Binding before connecting fixes the source address. The server sees several hosts
            // this way, though everything stays on loopback.
            held.back()->socket().bind(QHostAddress(QLatin1String(source)), 0);
            return held.back()->connectTo(server.port()) && held.back()->request(get("/velmor/remote/info"));
        };
        QVERIFY(connectFrom("127.0.0.3"));  // the least recently active
        for (int i = 0; i < 3; ++i) QVERIFY(connectFrom("127.0.0.2"));
        QVERIFY(connectFrom("127.0.0.4"));
        // The busiest address loses its own oldest connection; its two later ones stay.
        QVERIFY(held[1]->waitForDisconnected());  // the least recently active of 127.0.0.2
        QVERIFY(held[0]->isConnected());
        QVERIFY(held[2]->isConnected() && held[3]->isConnected());
        QCOMPARE(server.connectionCount(), 4);
    }

    // Of an address's handshakes under way, the one begun last gives way first: closing the
    // oldest first would, under a flood the handshake thread cannot keep up with, close every
    // handshake just before its turn came.
    void theNewestHandshakeUnderWayGivesWay() {
        HttpServerLimits limits;
        limits.maxConnections = 3;
        HttpsServer server(*clock_, limits);
        server.start(QHostAddress::LocalHost, 0, makeRouter(), serverIdentity_->certificate, serverIdentity_->privateKey);
        std::vector<std::unique_ptr<QTcpSocket>> silent;  // connect, but never go on with TLS
        for (int i = 0; i < 4; ++i) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
            silent.back()->connectToHost(QHostAddress::LocalHost, server.port());
            // The fourth arrival replaces one of the three, so the count stops at 3. Waiting for
            // it each time makes sure the handshakes begin in the order of the vector.
            QTRY_COMPARE(server.handshakeCount(), std::min(i + 1, 3));
            settle(20);  // the handshake thread has started it
        }
        // Of the three that held the slots, number 2 began last. The newcomer that takes its place
        // is number 3.
        QTRY_COMPARE(silent[2]->state(), QAbstractSocket::UnconnectedState);
        for (const int kept : {0, 1, 3}) QCOMPARE(silent[size_t(kept)]->state(), QAbstractSocket::ConnectedState);
    }

    // An address gets a few TLS handshakes under way at a time; a further connection from it is
    // closed at once, while other addresses are served.
    void anAddressGetsAFewHandshakesAtATime() {
        HttpServerLimits limits;
        limits.maxHandshakesPerAddress = 2;
        HttpsServer server(*clock_, limits);
        server.start(QHostAddress::LocalHost, 0, makeRouter(), serverIdentity_->certificate, serverIdentity_->privateKey);
        std::vector<std::unique_ptr<QTcpSocket>> silent;  // connect, but never start TLS
        for (int i = 0; i < 3; ++i) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
            silent.back()->connectToHost(QHostAddress::LocalHost, server.port());
            // The third connection is closed without being counted, so there is no new count to
            // wait for.
            if (i < 2) QTRY_COMPARE(server.handshakeCount(), i + 1);
        }
        QTRY_COMPARE(silent[2]->state(), QAbstractSocket::UnconnectedState);
        // The connection was accepted and then closed by the server, not rejected by the system.
        QCOMPARE(silent[2]->error(), QAbstractSocket::RemoteHostClosedError);
        QCOMPARE(server.handshakeCount(), 2);
        QCOMPARE(silent[0]->state(), QAbstractSocket::ConnectedState);

        TlsTestClient other;
        other.socket().bind(QHostAddress(QStringLiteral("127.0.0.3")), 0);
        QVERIFY(other.connectTo(server.port()));
        QVERIFY(other.request(get("/velmor/remote/info")));
    }

    void handshakeTimeout() {
        QTcpSocket silent;  // connects but never starts TLS
        silent.connectToHost(QHostAddress::LocalHost, server_->port());
        // A connection takes up a slot from the moment it is accepted, before any TLS has been
        // spoken.
        QTRY_COMPARE(server_->connectionCount(), 1);
        // The handshake has a limit of 10 s, much shorter than the 30 s an idle connection gets
        // after it.
        clock_->advance(9'999ms);
        QTest::qWait(50);
        QCOMPARE(silent.state(), QAbstractSocket::ConnectedState);
        clock_->advance(1ms);
        QTRY_COMPARE(silent.state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(server_->connectionCount(), 0);

        QTcpSocket plain;  // speaks HTTP to the TLS port
        plain.connectToHost(QHostAddress::LocalHost, server_->port());
        QTRY_COMPARE(plain.state(), QAbstractSocket::ConnectedState);
        // These bytes are no TLS record, so the handshake fails at once; the clock is not advanced
        // for this part.
        plain.write(get("/velmor/remote/info"));
        QTRY_COMPARE(plain.state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(server_->connectionCount(), 0);
    }

    // When the system has no descriptor to give for a new connection, the server keeps trying
    // (every 100 ms) instead of giving up accepting; the connection waits in the kernel's queue
    // meanwhile and is served once descriptors are free again.
    void acceptingResumesAfterTheSystemRanOutOfDescriptors() {
        rlimit original{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
        std::vector<int> fillers;
        // Runs on every way out, also when a check fails halfway. Otherwise the tests after this
        // one would be left without descriptors.
        const auto restore = qScopeGuard([&] {
            for (const int filler : fillers) ::close(filler);
            ::setrlimit(RLIMIT_NOFILE, &original);
        });
        {
            // The handshake thread makes its event loop (descriptors of its own) as it first runs:
            // on a busy machine that could fall after the fill below, and GLib aborts without them.
            TlsTestClient first(clientIdentity_);
            first.socket().connectToHostEncrypted(QStringLiteral("127.0.0.1"), server_->port());
            QVERIFY(first.waitUntil([&] { return first.socket().isEncrypted(); }, 10'000));
        }
        TlsTestClient client(clientIdentity_);
        // Begun before the descriptors run out, because the client lives in the same process and
        // needs one for its own socket.
        client.socket().connectToHostEncrypted(QStringLiteral("127.0.0.1"), server_->port());
        // Every descriptor taken, a few below the usual limit so that filling them is quick.
        rlimit lowered = original;
        // Only the soft limit is lowered; the hard one stays, so the original can be put back. The
        // minimum keeps a limit that is already smaller from being raised.
        lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, 1024);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        // Each dup() takes one more descriptor, until it fails because none is left.
        for (int filler; (filler = ::dup(STDIN_FILENO)) >= 0;) fillers.push_back(filler);
        QVERIFY(!client.waitUntil([&] { return client.socket().isEncrypted(); }, 300));

        // Taking the list out of fillers leaves it empty for the guard. Closing the same numbers a
        // second time could hit sockets that have been given them since.
        for (const int filler : std::exchange(fillers, {})) ::close(filler);
        QVERIFY(!client.waitUntil([&] { return client.socket().isEncrypted(); }, 100));  // not before the retry
        // The retry runs on the fake clock, so the real 100 ms waited above did not bring it
        // about.
        clock_->advance(100ms);
        QVERIFY(client.waitUntil([&] { return client.socket().isEncrypted(); }, 10'000));
        const auto reply = client.request(get("/velmor/remote/info"));
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
    }

    void startFailures() {
        // This server never gets to run, whichever start fails.
        HttpsServer second(*clock_);
        const quint16 taken = server_->port();
        try {
            second.start(QHostAddress::LocalHost, taken, makeRouter(), serverIdentity_->certificate,
                         serverIdentity_->privateKey);
            QFAIL("a second server bound a port in use");
        } catch (const HttpServerStartError& error) {
            // The message has to name the address and port, so that whoever reads it can tell what
            // is in use.
            QVERIFY2(error.message().contains(QStringLiteral("127.0.0.1:%1").arg(taken)), error.what());
        }
        // After a failed start the server looks as if it had never been started, with port 0.
        QVERIFY(!second.isListening());
        QCOMPARE(second.port(), quint16(0));
        QCOMPARE(second.connectionCount(), 0);

        QTcpServer plain;  // a port held by anything else
        QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
        QVERIFY_THROWS_EXCEPTION(HttpServerStartError,
                                 second.start(QHostAddress::LocalHost, plain.serverPort(), makeRouter(),
                                              serverIdentity_->certificate, serverIdentity_->privateKey));
        // An empty certificate is reported with the same exception type as a port in use, so a
        // caller needs one handler for both.
        QVERIFY_THROWS_EXCEPTION(HttpServerStartError,
                                 second.start(QHostAddress::LocalHost, 0, makeRouter(), QSslCertificate(),
                                              serverIdentity_->privateKey));

        // The first server is untouched by all of this.
        TlsTestClient client(clientIdentity_);
        QVERIFY(client.connectTo(taken));
        QVERIFY(client.request(get("/velmor/remote/info")));
    }

private:
    // A refused request's connection is closed once its client has sent nothing more for a
    // moment (or after the linger limit in all).
    bool closedAfterRefusal(TlsTestClient& client) {
        // Reads the default limits, so this helper fits server_ but not a server built with other
        // limits.
        const HttpServerLimits limits;
        // Each round advances the clock by one quiet period and gives the close 100 ms of real
        // time to arrive. The bound is inclusive, so the clock passes the whole linger limit
        // before the result is false.
        for (Millis waited{0}; waited <= limits.lingerTimeout; waited += limits.lingerQuiet) {
            clock_->advance(limits.lingerQuiet);
            if (client.waitForDisconnected(100)) return true;
        }
        return false;
    }

    // Builds a new router on each call, as every start of a server takes one. The handlers of
    // /served and /wait capture this, so all servers in a test report into the same members.
    HttpRouter makeRouter() {
        HttpRouter router;
        router.get("/velmor/remote/info", [](const HttpRequest& request) -> QCoro::Task<HttpResponse> {
            // A request without a deviceId is answered with an empty string, not refused.
            boost::json::object body{{"deviceId", request.query(u"deviceId").value_or("").toStdString()}};
            co_return jsonReply(200, {.body = body});
        });
        router.post("/velmor/remote/media/:action", [](const HttpRequest& request) -> QCoro::Task<HttpResponse> {
            co_return jsonReply(200, {.body = boost::json::object{{"action", request.pathParameter("action").toStdString()}}});
        });
        router.post("/echo", [](const HttpRequest& request) -> QCoro::Task<HttpResponse> {
            const auto text = co_await readBodyLimited(request);
            // Only a body that is too large is handled here. One that is malformed leaves
            // readBodyLimited() as an HttpError and is turned into its reply outside the handler.
            if (!text) co_return bodyRefusalReply(BodyRefusal::TooLarge);
            // Counts bytes of UTF-8, not the UTF-16 units that QString::size() would give.
            co_return jsonReply(200, {.body = boost::json::object{{"length", text->toUtf8().size()}}});
        });
        router.post("/record", [](const HttpRequest& request) -> QCoro::Task<HttpResponse> {
            // Both refusals, too large and malformed, are thrown from here, so the code below
            // always has a valid name.
            const auto name = co_await requireRecordBody<QString>(request, [](const boost::json::object& object) {
                return QString::fromStdString(std::string(object.at("name").as_string()));
            });
            co_return jsonReply(200, {.body = boost::json::object{{"name", name.toStdString()}}});
        });
        router.get("/big", [](const HttpRequest&) -> QCoro::Task<HttpResponse> {
            co_return HttpResponse{200, {{"Content-Type", "text/plain"}}, QByteArray(16 * 1024, 'b')};
        });
        router.get("/peer", [](const HttpRequest& request) -> QCoro::Task<HttpResponse> {
            co_return jsonReply(200, {.body = boost::json::object{
                                          {"fingerprint", request.clientFingerprint().toStdString()},
                                          {"ip", remoteAddressOf(request).toStdString()}}});
        });
        router.get("/fail", [](const HttpRequest&) -> QCoro::Task<HttpResponse> {
            throw std::runtime_error("handler failure");
            // Never reached, but a co_return makes the lambda a coroutine. Without it the
            // exception would leave the call itself instead of travelling in the task.
            co_return HttpResponse{};
        });
        router.get("/refuse", [](const HttpRequest&) -> QCoro::Task<HttpResponse> {
            throw HttpError(409, "Blocked by another session");
            co_return HttpResponse{};
        });
        router.get("/served", [this](const HttpRequest& request) -> QCoro::Task<HttpResponse> {
            // Noted as the handler runs, so the list shows the order in which requests were let in
            // and not the order in which replies arrived.
            servedTo_.append(request.clientFingerprint());
            co_return jsonReply(200, {.body = boost::json::object{}});
        });
        router.get("/wait", [this](const HttpRequest&) -> QCoro::Task<HttpResponse> {
            // Counted before suspending: once a test sees the new value, the handler is at the
            // gate and opening it will release it.
            ++waiting_;
            co_await qCoro(&gate_, &Gate::opened);
            ++finished_;
            co_return jsonReply(200, {.body = boost::json::object{{"waited", true}}});
        });
        return router;
    }

    const TestIdentity* serverIdentity_ = nullptr;
    const TestIdentity* clientIdentity_ = nullptr;
    std::unique_ptr<FakeClock> clock_;
    // Declared after clock_, so it is destroyed first should the test object go while a server is
    // still there.
    std::unique_ptr<HttpsServer> server_;
    // A member of the test and not of a server, so a handler can go on waiting at it after its
    // server is gone.
    Gate gate_;
    int waiting_ = 0;
    int finished_ = 0;
    // Not reset by init(). strangersTakeTurns() is the one test that requests /served, and its
    // count of 161 rests on the list being empty at its start.
    QStringList servedTo_;  // the client fingerprint of each /served request, in order
};

PLOVAXEN_TEST(TestHttpsServer)
#include "tst_https_server.moc"
