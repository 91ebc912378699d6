/*
 * Sends malformed, oversized, cut-off, slow and repeated requests to a real server over TLS and
 * checks the reply, the log and what stays stored. A new server with one paired peer is started
 * before each data row, and its raw store is kept as a snapshot. After each row the server must
 * still answer that peer and the store must equal the snapshot, so a test body checks only what is
 * particular to it. The flood tests move the fixture's clock by hand, because the limits they
 * measure are counted per second and per minute.
 */
#include "LogCapture.h"
#include "ServerFixture.h"
#include "TestMain.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// Cuts the body into chunks, each led by its size in hexadecimal, and ends with the zero-size
// chunk. A body of 65537 bytes in chunks of 4096 gives sixteen chunks marked 1000 and a last one
// marked 1. An empty body skips the loop and leaves only the terminator. chunkSize must be above
// zero, or the loop would not advance.
QByteArray chunkedPost(const QByteArray& target, const QByteArray& body, qsizetype chunkSize) {
    QByteArray bytes = "POST " + target + " HTTP/1.1\r\nHost: peer\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        bytes += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

// A JSON object of exactly `size` bytes that is not a pairing request.
QByteArray paddedObject(qsizetype size) {
    // The head takes 12 bytes and the tail 2, so the filler is size - 14: 65522 bytes for a size
    // of 65536. A size below 14 cannot be met.
    const QByteArray head = "{\"padding\":\"";
    const QByteArray tail = "\"}";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

}  // namespace

// Whatever arrives, the server answers it or drops the connection, stays up, and keeps what it
// stored.
class TestServerRobustness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testIdentities(); }

    void init() {
        fixture_ = std::make_unique<ServerFixture>();
        QVERIFY(fixture_->start());
        fixture_->storePairedDevices({fixture_->peerEntry()});
        // Taken after the peer is stored, so that the pairing done here does not count as a change
        // in cleanup().
        stored_ = fixture_->store.readRaw();
    }
    void cleanup() {
        // Still serving, and nothing stored was touched.
        QCOMPARE(fixture_->get("/velmor/remote/info", &testIdentities().peer).status, 200);
        // Compares the raw content, so a rewrite that altered anything in it would show, even if
        // the paired devices still read the same.
        QCOMPARE(fixture_->store.readRaw(), stored_);
        QCOMPARE(fixture_->pairedDevices(), QList<PairedDevice>{fixture_->peerEntry()});
        fixture_.reset();
    }

    void badRequests_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Each row gives the bytes sent, the status expected and the error message expected. An
        // empty message means that only the status is checked.
        QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << 400 << "Bad request";
        QTest::newRow("header over 16 KiB")
            << QByteArray("GET /velmor/remote/info HTTP/1.1\r\nX-Fill: " + QByteArray(17 * 1024, 'a') + "\r\n\r\n")
            << 431 << "Request header fields too large";
        // No body follows the head. The 413 therefore has to come from the declared length alone,
        // without waiting for 70000 bytes that never arrive.
        QTest::newRow("declared body over 64 KiB")
            << QByteArray("POST /velmor/remote/hello HTTP/1.1\r\nHost: p\r\nContent-Length: 70000\r\n\r\n") << 413
            << "Request body too large";
        // Chunked requests declare no total, so the server has to add up what it reads. 65537 is
        // one byte over 65536, the smallest body that must be refused.
        QTest::newRow("chunked body over 64 KiB") << chunkedPost("/velmor/remote/pair", paddedObject(65537), 4096)
                                                  << 413 << "Request body too large";
        // The other side of the limit: 65536 bytes pass the size check and reach the parser, which
        // refuses them for their content. A 413 here would mean that the limit is off by one.
        QTest::newRow("chunked body of exactly 64 KiB") << chunkedPost("/velmor/remote/pair", paddedObject(65536), 4096)
                                                        << 400 << "Request body malformed";
        QTest::newRow("declared body of exactly 64 KiB") << postRequest("/velmor/remote/hello", paddedObject(65536))
                                                         << 400 << "Request body malformed";
        // "zz" is no hexadecimal number, so the size of the first chunk cannot be read.
        QTest::newRow("broken chunk framing")
            << QByteArray("POST /velmor/remote/open-url HTTP/1.1\r\nHost: p\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "zz\r\n{}\r\n0\r\n\r\n")
            << 400 << QString();
        QTest::newRow("JSON of the wrong shape") << postRequest("/velmor/remote/open-file", R"({"pairId":1,"fileId":[]})")
                                                 << 400 << "Request body malformed";
        // 5000 arrays opened and none closed. The parser has to give up with an error; running out
        // of stack would take the whole server down.
        QTest::newRow("deeply nested JSON") << postRequest("/velmor/remote/hello", QByteArray(5000, '[')) << 400
                                            << "Request body malformed";
        // %00 decodes to a NUL byte. If the path were cut there, it would match the info route and
        // answer 200 instead of 404.
        QTest::newRow("path with a NUL") << getRequest("/velmor/remote/info%00") << 404 << "Not found";
    }
    void badRequests() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, message);
        const auto reply = fixture_->send(request, &testIdentities().peer);
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        if (!message.isEmpty()) QCOMPARE(messageOf(*reply), message);
    }

    void cutOffRequests_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Each row stops at a different stage of reading: inside a header name, after 4 of the 100
        // declared body bytes, and after 4 of the 64 bytes (hexadecimal 40) its chunk announces.
        QTest::newRow("half a head") << QByteArray("POST /velmor/remote/pair HTTP/1.1\r\nContent-Len");
        QTest::newRow("half a body") << QByteArray("POST /velmor/remote/pair HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"in");
        QTest::newRow("half a chunk")
            << QByteArray("POST /velmor/remote/media/next HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n{\"pa");
    }
    void cutOffRequests() {
        // The first pause lets the server read the partial request while the connection is open.
        // The end of the block then destroys the client, and the second pause lets the server
        // notice that it has gone. Checking earlier could miss a request acted on only at the
        // disconnect.
        QFETCH(QByteArray, bytes);
        {
            TlsTestClient client(testIdentities().peer);
            QVERIFY(client.connectTo(fixture_->port, fixture_->address));
            client.send(bytes);
            settle(100);
        }
        settle(100);
        // A truncated command must leave no history entry, and a truncated pairing request must
        // leave no handler waiting for the user's answer.
        QVERIFY(fixture_->history().isEmpty());
        QVERIFY(!fixture_->server().state()->pairResponseHandler);
    }

    // Requests whose bytes arrive one at a time are still read whole.
    void byteByByte() {
        TlsTestClient client(testIdentities().peer);
        QVERIFY(client.connectTo(fixture_->port, fixture_->address));
        const QByteArray request = getRequest("/velmor/remote/media/state?pairId=" + fixture_->peerEntry().id.toLatin1());
        for (char byte : request) {
            client.send(QByteArray(1, byte));
            // Without the pause, several bytes could reach the server together and the test would
            // no longer cover single-byte reads.
            settle(1);
        }
        const auto reply = client.readResponse();
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
    }

    // However many requests a stranger sends, the network log gets a handful of lines from it,
    // then one summary a minute.
    void strangersFloodLeavesBoundedLines_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("line");
        const QByteArray command = postRequest("/velmor/remote/media/next",
                                               R"({"pairId":"0123456789abcdef0123456789abcdef","action":"next","ts":1})");
        const QByteArray hello = postRequest(
            "/velmor/remote/hello", R"({"alias":"Mallory","fingerprint":")" + testIdentities().stranger.fingerprint.toLatin1() +
                                        R"(","port":41286,"version":"Q10"})");
        // Each row gives a request, how often it is sent, and the start of the log line it causes.
        // Every count is well above the 20 lines allowed, and the requests fit into one minute at
        // 100 ms each: 500 take 50 s, 59 take 5.9 s.
        QTest::newRow("unpaired commands") << command << 500 << "[TCP] Rejected /MEDIA:next from 127.0.0.1: unpaired";
        QTest::newRow("hellos") << hello << 500 << "[TCP] Received /HELLO from Mallory, 127.0.0.1";
        // The info limiter answers 429 once the address used its 60 a minute (one went to the
        // server's own readiness check).
        QTest::newRow("announcements") << getRequest("/velmor/remote/info?announce&port=41286") << 59
                                       << "[TCP] Received /INFO from 127.0.0.1:41286";
    }
    void strangersFloodLeavesBoundedLines() {
        QFETCH(QByteArray, request);
        QFETCH(int, count);
        QFETCH(QString, line);
        TlsTestClient client(testIdentities().stranger);
        QVERIFY(client.connectTo(fixture_->port, fixture_->address));
        for (int i = 0; i < count; ++i) {
            QVERIFY(client.request(request));
            // A stranger's connection gets ten requests a second read.
            fixture_->clock->advance(std::chrono::milliseconds(100));
        }
        // Reads the log anew at each call. The summary line does not contain the text searched
        // for, so it is not counted.
        const auto caused = [&] { return fixture_->networkLog().filter(line).size(); };
        QCOMPARE(caused(), 20);
        // Completes the minute begun with the first request: 10 s more after 500 requests, 54.1 s
        // more after 59. The summary then counts what was held back, 480 or 39 lines.
        fixture_->clock->advance(std::chrono::seconds(60) - std::chrono::milliseconds(100) * count);
        QCOMPARE(fixture_->networkLog().last(),
                 QStringLiteral("[TCP] … %1 more lines from 127.0.0.1 suppressed").arg(count - 20));
        // A new minute, a new allowance (the quiet minute closed the connection).
        QVERIFY(fixture_->send(request, &testIdentities().stranger));
        QCOMPARE(caused(), 21);
    }

    // Malformed requests on connection after connection leave as few lines, at FINE.
    void malformedFloodLeavesBoundedLines() {
        // Captures from FINE upwards, since the lines counted here are logged at that level.
        const LogCapture log(LogLevel::Fine);
        for (int i = 0; i < 60; ++i) {
            // HTTP/1.1 requires a Host header, and its absence alone makes this request malformed.
            // Each round uses a new connection, so the limit has to be kept per address and not
            // per connection.
            const auto reply = fixture_->send("GET /velmor/remote/info HTTP/1.1\r\n\r\n", nullptr);
            QVERIFY(reply && reply->status == 400);
        }
        QCOMPARE(log.messages("Server").filter("Malformed request from 127.0.0.1").size(), 20);
        // Each client closed its connection after the reply; the server has seen them all go.
        QTRY_COMPARE(fixture_->server().state()->httpServer->connectionCount(), 0);
        fixture_->clock->advance(std::chrono::seconds(60));
        QCOMPARE(log.messages("Server").last(), QStringLiteral("… 40 more lines from 127.0.0.1 suppressed"));
    }

private:
    std::unique_ptr<ServerFixture> fixture_;
    QByteArray stored_;
};

PLOVAXEN_TEST(TestServerRobustness)
#include "tst_server_robustness.moc"
