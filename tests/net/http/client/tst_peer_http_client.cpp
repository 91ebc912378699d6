/*
 * Runs PeerHttpClient against TLS peers on loopback addresses and checks pinning, pooling,
 * retries, time limits, body limits and cancellation. A test starts a request with launch(), gets
 * an outcome object back at once and lets the QTRY macros run the event loop until the outcome is
 * done or the peer has seen what it should. The traffic takes real time, but the client's limits
 * follow a FakeClock and fall due when the test advances it. Clock, cache and client are new in
 * each test; the three identities are made once in initTestCase().
 */
#include "ClientTestSupport.h"
#include "FakeClock.h"
#include "ScriptedTlsPeer.h"
#include "StalledTlsPeer.h"
#include "TestMain.h"
#include "net/http/client/PeerHttpClients.h"
#include "net/http/client/PeerUrls.h"
#include "net/protocol/RouteLimits.h"
#include "net/security/Fingerprint.h"

#include <QTcpServer>
#include <QtTest>

#include <boost/json.hpp>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;
using Kind = PeerRequestFailure::Kind;

Q_DECLARE_METATYPE(PeerRequestFailure::Kind)

namespace {

const ScriptedReply kOk = ScriptedReply::json(200, R"({"ok":true})");

// A peer that answers every request with a small JSON object unless the test says otherwise.
class AnsweringPeer : public ScriptedTlsPeer {
public:
    explicit AnsweringPeer(const TestIdentity& identity, const QHostAddress& address = QHostAddress::LocalHost)
        : ScriptedTlsPeer(identity, address) {
        // This is a fallback that a test replaces with its own call of otherwise(), for instance
        // to hold or close requests.
        otherwise(kOk);
    }
};

// Drops the connection of the next request, then answers again.
ScriptedTlsPeer::Handler closingOnce() {
    // The flag is shared so that copies of the handler agree on whether the drop has happened. The
    // pointer also lets the lambda change it without being mutable.
    return [closed = std::make_shared<bool>(false)](const ReceivedRequest&) {
        // exchange() sets the flag and returns what it was: false for the first request, which is
        // dropped, and true for those after it, which get kOk.
        return std::exchange(*closed, true) ? kOk : ScriptedReply::close();
    };
}

QUrl infoUrl(const ScriptedTlsPeer& server) { return peerUrl(u"/velmor/remote/info", server.host(), server.port()); }

// A port on 127.0.0.1 on which nothing listens.
quint16 closedPort() {
    // The system picks a free port for the probe and gets it back when the probe is destroyed on
    // return, so a connection to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

class TestPeerHttpClient : public QObject {
    Q_OBJECT

private:
    // Set in initTestCase() and not changed afterwards, so the tests do not depend on one another
    // through them.
    TestIdentity serverA_;
    TestIdentity serverB_;
    TestIdentity client_;

    TlsIdentity clientIdentity() const { return client_.tls(); }

    // The client goes on using the clock and the cache after this call: tests add pins later and
    // expect them to count. Both must therefore outlive the client, which is why the tests declare
    // them first.
    std::unique_ptr<PeerHttpClient> makeClient(Clock& clock, FingerprintCache& cache, PeerHttpClientOptions options = {}) {
        return std::make_unique<PeerHttpClient>(clock, clientIdentity(), fingerprintPinPolicy(cache), options);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QSslSocket::supportsSsl());
        // The three must differ from one another, since the pin tests tell serverA_ and serverB_
        // apart by fingerprint.
        serverA_ = testIdentity(0);
        serverB_ = testIdentity(1);
        client_ = testIdentity(2);
        for (const auto* identity : {&serverA_, &serverB_, &client_}) {
            QVERIFY(!identity->certificate.isNull());
            QVERIFY(!identity->privateKey.isNull());
            QCOMPARE(identity->fingerprint.size(), 40);
        }
    }

    void fingerprintIsTheLowerCaseSha1OfTheDer() {
        QCOMPARE(fingerprintOf(serverA_.certificate), serverA_.fingerprint);
        // A null certificate gives an empty string. The digest of no bytes would have 40 digits
        // too and look like a real fingerprint.
        QCOMPARE(fingerprintOf(QSslCertificate()), QString());
    }

    void pinDecidesBeforeAnyRequestByte_data() {
        QTest::addColumn<bool>("expectServerCertificate");
        QTest::newRow("expected certificate") << true;
        QTest::newRow("another certificate") << false;
    }

    void pinDecidesBeforeAnyRequestByte() {
        QFETCH(bool, expectServerCertificate);
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        const auto expected = expectServerCertificate ? serverA_.fingerprint : serverB_.fingerprint;
        // The pin goes in in upper case, while the fingerprints of certificates are in lower case,
        // so it matches only if case is ignored.
        cache.expect(expected.toUpper(), server.host(), server.port());
        auto client = makeClient(clock, cache);

        auto outcome = launch(*client, PeerRequest::post(infoUrl(server), boost::json::object{{"pairId", "p-1"}}));
        QTRY_VERIFY(outcome->done);
        if (expectServerCertificate) {
            QVERIFY(outcome->response);
            QCOMPARE(outcome->response->peerFingerprint, serverA_.fingerprint);
            QCOMPARE(server.requests().size(), 1);
            return;
        }
        QVERIFY(outcome->failure);
        QCOMPARE(outcome->kind(), Kind::Other);
        // The message names the fingerprint that was presented, not the expected one, and the
        // cache below has recorded the same although it was refused.
        QVERIFY2(outcome->failure->message().contains(serverA_.fingerprint), qPrintable(outcome->failure->message()));
        QCOMPARE(cache.observedFor(server.host(), server.port()), std::optional<QString>(serverA_.fingerprint));
        // Waits until the peer has seen the close. Counted earlier, bytes still on their way could
        // be missed.
        QTRY_COMPARE(server.openConnections(), 0);
        // Stricter than counting requests: a request sent in part would show up here.
        QCOMPARE(server.bytesReceived(), 0);
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(client->connectionCount(), 0);
    }

    // The single-instance request: an empty cache of its own accepts whatever the other side
    // shows, and the client still presents its own certificate.
    void emptyCacheAcceptsAnyCertificateAndPresentsOwn() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverB_);
        // The clock is never advanced in this test, so the 100 ms cannot run out, however long the
        // handshake really takes.
        auto client = createPeerHttpClient(clock, 100ms, clientIdentity(), cache);
        auto outcome = launch(*client, PeerRequest::post(peerUrl(u"/velmor/remote/show", server.host(), server.port(),
                                                                 {{"token", "app.token"}})));
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->response);
        QCOMPARE(outcome->response->peerFingerprint, serverB_.fingerprint);
        QCOMPARE(server.clientFingerprints(), QStringList{client_.fingerprint});
        QCOMPARE(cache.observedFor(server.host(), server.port()), std::optional<QString>(serverB_.fingerprint));
    }

    void writesTheRequestAndReadsTheReply() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        server.otherwise(ScriptedReply::json(200, R"({"alias":"Desk"})", "X-Extra: yes\r\n"));
        auto client = makeClient(clock, cache);
        auto request = PeerRequest::post(peerUrl(u"/velmor/remote/pair", server.host(), server.port(), {{"q", "a&b"}}),
                                         boost::json::object{{"pairId", "p 1"}});
        auto outcome = launch(*client, request);
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->response);
        const auto authority = "127.0.0.1:" + QByteArray::number(server.port());
        // The & in the query value arrives as %26. The length of 16 is 8 bytes for the quoted
        // pairId, 5 for the quoted p 1, and 3 for the colon and the braces.
        QCOMPARE(server.requests().value(0).raw, "POST /velmor/remote/pair?q=a%26b HTTP/1.1\r\nHost: " + authority +
                                                 "\r\nContent-Type: application/json\r\nContent-Length: 16\r\n\r\n"
                                                 R"({"pairId":"p 1"})");
        const auto& response = *outcome->response;
        QCOMPARE(response.status, 200);
        QCOMPARE(response.headers.value("x-extra"), std::optional<QByteArray>("yes"));
        QCOMPARE(response.json(), boost::json::value(boost::json::object{{"alias", "Desk"}}));

        // A POST without a body still says so; a GET says nothing of a body.
        launch(*client, PeerRequest::post(infoUrl(server)));
        // Launched while the POST is still under way, so the two cannot share a connection. The
        // POST takes the idle one and arrives first, which the indexes below rely on; this one
        // needs a new handshake.
        launch(*client, PeerRequest::get(infoUrl(server)));
        QTRY_COMPARE(server.requests().size(), 3);
        QVERIFY(server.requests()[1].raw.contains("\r\nContent-Length: 0\r\n"));
        QVERIFY(!server.requests()[2].raw.contains("Content-Length"));
    }

    // A request the writer refuses fails like any other, before anything is connected.
    void unsendableRequestFailsWithoutConnecting() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        auto client = makeClient(clock, cache);
        auto request = PeerRequest::get(infoUrl(server));
        // The name is fine; it is the line break in the value that the writer refuses.
        request.headers.add("X-A", "1\r\nX-B: 2");
        auto outcome = launch(*client, request);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->kind(), Kind::Other);
        QCOMPARE(client->connectionCount(), 0);
        QCOMPARE(server.tlsConnections(), 0);
    }

    void failureKinds_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<Kind>("kind");
        // The value -1 stands for a failure without an HTTP status. A status comes only with
        // BadStatus, where a whole reply was read.
        QTest::addColumn<int>("status");

        QTest::newRow("connection refused") << "refused" << Kind::ConnectionError << -1;
        QTest::newRow("TLS never completes") << "silent" << Kind::ConnectTimeout << -1;
        QTest::newRow("not a TLS server") << "plain" << Kind::ConnectionError << -1;
        QTest::newRow("reply held") << "hold" << Kind::ReceiveTimeout << -1;
        QTest::newRow("closed without reply") << "close" << Kind::ConnectionError << -1;
        QTest::newRow("certificate refused") << "pin" << Kind::Other << -1;
        QTest::newRow("body over the limit") << "large" << Kind::Other << -1;
        QTest::newRow("not HTTP") << "garbage" << Kind::Other << -1;
        QTest::newRow("404 with JSON") << "404" << Kind::BadStatus << 404;
        QTest::newRow("500 with text") << "500" << Kind::BadStatus << 500;
        QTest::newRow("cancelled") << "cancel" << Kind::Cancelled << -1;
    }

    // Each scenario changes one thing, the URL, the peer's answer or the cache, and then sends the
    // same GET. The two scenarios about time limits stop 1 ms short of the limit, check that
    // nothing has happened yet and then add the last millisecond.
    void failureKinds() {
        QFETCH(QString, scenario);
        QFETCH(Kind, kind);
        QFETCH(int, status);
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        QTcpServer rawServer;
        QVERIFY(rawServer.listen(QHostAddress::LocalHost, 0));
        // The receive limit differs from the other two, so a request that ran into the wrong one
        // would end at the wrong time.
        auto client = makeClient(clock, cache, {.connectTimeout = 2s, .sendTimeout = 2s, .receiveTimeout = 5s});
        QUrl url = infoUrl(server);
        CancelToken cancel;

        if (scenario == "refused") url = peerUrl(u"/velmor/remote/info", "127.0.0.1", closedPort());
        // The raw server accepts TCP but speaks no TLS. In "silent" nothing ever answers the
        // client's handshake; in "plain" the handler below answers it with clear text.
        if (scenario == "silent" || scenario == "plain") url = peerUrl(u"/velmor/remote/info", "127.0.0.1", rawServer.serverPort());
        if (scenario == "plain") {
            connect(&rawServer, &QTcpServer::newConnection, &rawServer, [&rawServer] {
                auto* socket = rawServer.nextPendingConnection();
                // Answers only after the client's first bytes, so the clear text arrives in the
                // middle of the handshake.
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            });
        }
        if (scenario == "hold" || scenario == "cancel") server.otherwise(ScriptedReply::hold());
        if (scenario == "close") server.otherwise(ScriptedReply::close());
        if (scenario == "pin") cache.expect(serverB_.fingerprint, server.host(), server.port());
        if (scenario == "large") server.otherwise(ScriptedReply::json(200, QByteArray(kDefaultReplyBodyLimit + 1, 'x')));
        if (scenario == "garbage") server.otherwise(ScriptedReply::raw("SSH-2.0-OpenSSH_9.2\r\n\r\n"));
        if (scenario == "404") server.otherwise(ScriptedReply::json(404, R"({"message":"Not available"})"));
        if (scenario == "500") server.otherwise(ScriptedReply::raw("HTTP/1.1 500 Internal\r\nContent-Length: 6\r\n\r\nbroken"));

        auto outcome = launch(*client, PeerRequest::get(url), cancel);
        if (scenario == "silent") {
            // The clock must not move before TCP is up. After that, the time that runs out is
            // spent on the TLS handshake and still has to count as a connect timeout.
            QTRY_VERIFY(rawServer.hasPendingConnections());
            clock.advance(1999ms);
            // A little real time lets a timeout that fires too early reach the outcome, where the
            // next line would catch it.
            QTest::qWait(20);
            QVERIFY(!outcome->done);
            clock.advance(1ms);
        }
        if (scenario == "hold" || scenario == "cancel") {
            QTRY_COMPARE(server.requests().size(), 1);
            clock.advance(4999ms);
            QTest::qWait(20);
            QVERIFY(!outcome->done);
            // The last millisecond completes the 5 s for "hold". For "cancel" it is left out, so
            // that failure cannot come from the time limit.
            if (scenario == "hold") clock.advance(1ms);
            if (scenario == "cancel") cancel.cancel();
        }
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->failure);
        QVERIFY2(outcome->kind() == kind, qPrintable(outcome->failure->message()));
        QVERIFY(!outcome->failure->message().isEmpty());
        QVERIFY2(!outcome->failure->message().contains(u"?"), "messages leave out the query, which may hold pair ids");
        QCOMPARE(outcome->failure->status().value_or(-1), status);
        if (scenario == "404") {
            QCOMPARE(outcome->failure->reply()->body, boost::json::value(boost::json::object{{"message", "Not available"}}));
        }
        // A body that is not JSON is kept as a JSON string holding the text.
        if (scenario == "500") QCOMPARE(outcome->failure->reply()->body, boost::json::value("broken"));
        // A reply leaves its connection ready for the next request; no other failure leaves
        // a connection behind, on either side.
        if (status > 0) {
            QCOMPARE(client->connectionCount(), 1);
            return;
        }
        QCOMPARE(client->connectionCount(), 0);
        // Waits, since the peer learns of the close later than the client. Where the URL led
        // elsewhere, this peer was never contacted and has 0 from the start.
        QTRY_COMPARE(server.openConnections(), 0);
    }

    void replyCarriesTheFingerprintOfItsOwnConnection() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer serverA(serverA_);
        AnsweringPeer serverB(serverB_, QHostAddress("127.0.0.2"));
        auto client = makeClient(clock, cache);
        serverA.otherwise(ScriptedReply::hold());
        auto fromA = launch(*client, PeerRequest::get(infoUrl(serverA)));
        QTRY_COMPARE(serverA.requests().size(), 1);

        // While A holds its reply, other handshakes (and a sweep of the per-endpoint record)
        // happen; the reply is still tied to what A's connection presented.
        auto fromB = launch(*client, PeerRequest::get(infoUrl(serverB)));
        QTRY_VERIFY(fromB->done);
        // One entry more than the limit makes the cache clear its record, and what A presented
        // goes with it. Were the fingerprint of a reply looked up here, A's would now be missing,
        // as the next line confirms.
        for (int port = 1; port <= FingerprintCache::kObservedLimit + 1; ++port) cache.recordObserved(serverB_.fingerprint, "10.9.9.9", port);
        QCOMPARE(cache.observedFor(serverA.host(), serverA.port()), std::nullopt);
        serverA.answerHeld(kOk);
        QTRY_VERIFY(fromA->done);

        QVERIFY(fromA->response && fromB->response);
        QCOMPARE(fromA->response->peerFingerprint, serverA_.fingerprint);
        QCOMPARE(fromB->response->peerFingerprint, serverB_.fingerprint);
    }

    void idleConnectionIsReusedAndClosedAfter15Seconds() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        auto client = makeClient(clock, cache);
        // The three passes add up to 42 s, far more than the 15 s limit, so the idle time has to
        // start anew after each reply.
        for (int i = 0; i < 3; ++i) {
            auto outcome = launch(*client, PeerRequest::get(infoUrl(server)));
            QTRY_VERIFY(outcome->done);
            QVERIFY(outcome->response);
            QCOMPARE(outcome->response->peerFingerprint, serverA_.fingerprint);
            clock.advance(14s);  // idle, but not long enough to close
        }
        QCOMPARE(server.tlsConnections(), 1);
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(client->connectionCount(), 1);
        // Together with the 14 s at the end of the last pass this makes 15 s without a request.
        clock.advance(1s);
        // Checked without waiting: the client gives up the connection within advance(), while the
        // peer notices a moment later.
        QCOMPARE(client->connectionCount(), 0);
        QTRY_COMPARE(server.openConnections(), 0);
    }

    // A pooled connection was accepted when nothing was expected; once the endpoint is pinned
    // to another certificate, that connection must not carry the next request.
    void pooledConnectionIsReusedOnlyWhileThePinAcceptsIt() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        auto client = makeClient(clock, cache);
        auto first = launch(*client, PeerRequest::get(infoUrl(server)));
        QTRY_VERIFY(first->done);
        QCOMPARE(client->connectionCount(), 1);

        cache.expect(serverB_.fingerprint, server.host(), server.port());
        auto second = launch(*client, PeerRequest::post(infoUrl(server), boost::json::object{{"pairId", "secret"}}));
        QTRY_VERIFY(second->done);
        QCOMPARE(second->kind(), Kind::Other);
        // Still just the first request. The second was kept off the pooled connection, and a new
        // one fails as well, because the peer shows the same certificate again.
        QCOMPARE(server.requests().size(), 1);
        QTRY_COMPARE(server.openConnections(), 0);

        // Pinned to the certificate it shows, the endpoint is served again.
        cache.expect(serverA_.fingerprint, server.host(), server.port());
        // The clock has not moved, so the pin to serverB_ is still live beside the new one. One
        // match among the live pins is enough.
        auto third = launch(*client, PeerRequest::get(infoUrl(server)));
        QTRY_VERIFY(third->done);
        QVERIFY(third->response);
    }

    // Within the pinning window the endpoint accepts both certificates it was pinned to; a
    // request meant for one of them still goes only over a connection that presented it, fresh
    // or pooled.
    void requestPinnedToOneCertificateIgnoresTheEndpointsOtherPins() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        auto client = makeClient(clock, cache);
        cache.expect(serverA_.fingerprint, server.host(), server.port());
        cache.expect(serverB_.fingerprint, server.host(), server.port());
        // The request's own pin comes on top of those of the endpoint and narrows them to one
        // certificate.
        const auto pinnedTo = [&](const QString& fingerprint) {
            auto request = PeerRequest::post(infoUrl(server), boost::json::object{{"pairId", "secret"}});
            request.pinnedFingerprint = fingerprint;
            return launch(*client, std::move(request));
        };

        // The peer shows A's certificate, which the endpoint's pins accept, so nothing but the
        // request's own pin can refuse it.
        auto meantForB = pinnedTo(serverB_.fingerprint);
        QTRY_VERIFY(meantForB->done);
        QCOMPARE(meantForB->kind(), Kind::Other);
        QCOMPARE(server.requests().size(), 0);

        auto meantForA = pinnedTo(serverA_.fingerprint.toUpper());
        QTRY_VERIFY(meantForA->done);
        QVERIFY(meantForA->response);
        // This connection, which presented A's certificate, stays in the pool and sets up the next
        // step.
        QCOMPARE(client->connectionCount(), 1);

        // An idle connection is at hand now, but it showed A's certificate. The request must not
        // use it, and the count of requests stays at 1.
        auto againForB = pinnedTo(serverB_.fingerprint);
        QTRY_VERIFY(againForB->done);
        QCOMPARE(againForB->kind(), Kind::Other);
        QCOMPARE(server.requests().size(), 1);
        // Unpinned, the endpoint's pins decide as before.
        auto unpinned = launch(*client, PeerRequest::get(infoUrl(server)));
        QTRY_VERIFY(unpinned->done);
        QVERIFY(unpinned->response);
    }

    void atMostSixConnectionsPerEndpoint() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        // The same certificate at another address: the limit has to go by endpoint, not by the
        // identity that answers.
        AnsweringPeer other(serverA_, QHostAddress("127.0.0.3"));
        server.otherwise(ScriptedReply::hold());
        auto client = makeClient(clock, cache);
        std::vector<std::shared_ptr<RequestOutcome>> outcomes;
        // Nine requests against a limit of six leave three in the queue.
        for (int i = 0; i < 9; ++i) outcomes.push_back(launch(*client, PeerRequest::get(infoUrl(server))));
        QTRY_COMPARE(server.requests().size(), 6);
        // Another endpoint has its own limit.
        auto elsewhere = launch(*client, PeerRequest::get(infoUrl(other)));
        QTRY_VERIFY(elsewhere->done);
        QVERIFY(elsewhere->response);
        QCOMPARE(server.tlsConnections(), 6);
        // Checked once more after a whole exchange with the other peer, which gave a seventh
        // request time to slip through.
        QCOMPARE(server.requests().size(), 6);

        // The fallback has to change first. Answering the held requests frees their connections,
        // and the three queued ones that follow must get kOk instead of being held as well.
        server.otherwise(kOk);
        server.answerHeld(kOk);
        QTRY_VERIFY(std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome->done; }));
        for (const auto& outcome : outcomes) QVERIFY(outcome->response);
        // The queued requests went over the connections that became free.
        QCOMPARE(server.tlsConnections(), 6);
        QCOMPARE(server.requests().size(), 9);
    }

    void requestOnAConnectionThePeerDroppedIsRetriedOnce() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        auto client = makeClient(clock, cache);
        // Leaves an idle connection behind. A retry is due only when a request was sent on a
        // reused connection, which the peer may have dropped in the meantime.
        auto first = launch(*client, PeerRequest::get(infoUrl(server)));
        QTRY_VERIFY(first->done);

        server.otherwise(closingOnce());
        auto second = launch(*client, PeerRequest::get(infoUrl(server)));
        QTRY_VERIFY(second->done);
        QVERIFY(second->response);
        QCOMPARE(server.tlsConnections(), 2);
        // The first request, the second on the pooled connection where it was dropped, and its
        // repeat on a new one make three, over two connections in all.
        QCOMPARE(server.requests().size(), 3);

        // On a new connection the same drop is a failure, not a loop.
        server.otherwise(ScriptedReply::close());
        auto third = launch(*client, PeerRequest::get(infoUrl(server)));
        QTRY_VERIFY(third->done);
        QCOMPARE(third->kind(), Kind::ConnectionError);
        // The third request is dropped on the pooled connection, repeated on a new one and dropped
        // again. That adds two to the earlier three, and no further attempt follows.
        QCOMPARE(server.requests().size(), 5);
    }

    void receiveTimeOutOfClientAndRequest_data() {
        QTest::addColumn<std::optional<Millis>>("clientTimeout");
        QTest::addColumn<std::optional<Millis>>("requestTimeout");
        QTest::addColumn<std::optional<Millis>>("expected");
        QTest::newRow("client's") << std::optional<Millis>(2s) << std::optional<Millis>() << std::optional<Millis>(2s);
        QTest::newRow("request's") << std::optional<Millis>() << std::optional<Millis>(10s) << std::optional<Millis>(10s);
        QTest::newRow("request's over client's") << std::optional<Millis>(2s) << std::optional<Millis>(20s)
                                                 << std::optional<Millis>(20s);
        // With no limit in either place, the request waits for as long as the connection lasts.
        QTest::newRow("none") << std::optional<Millis>() << std::optional<Millis>() << std::optional<Millis>();
    }

    void receiveTimeOutOfClientAndRequest() {
        QFETCH(std::optional<Millis>, clientTimeout);
        QFETCH(std::optional<Millis>, requestTimeout);
        QFETCH(std::optional<Millis>, expected);
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        server.otherwise(ScriptedReply::hold());
        auto client = makeClient(clock, cache, {.receiveTimeout = clientTimeout});
        auto request = PeerRequest::get(infoUrl(server));
        request.receiveTimeout = requestTimeout;
        auto outcome = launch(*client, request);
        QTRY_COMPARE(server.requests().size(), 1);
        // Stops 1 ms before the limit. Without a limit, a day less 1 ms takes its place, so that a
        // hidden default would show.
        clock.advance(expected.value_or(Millis(24h)) - 1ms);
        QTest::qWait(20);
        QVERIFY(!outcome->done);
        if (!expected) {
            // A late answer shows that the request was still waiting and had not been lost without
            // notice.
            server.answerHeld(kOk);
            QTRY_VERIFY(outcome->done);
            QVERIFY(outcome->response);
            return;
        }
        clock.advance(1ms);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->kind(), Kind::ReceiveTimeout);
    }

    void sendTimeOutWhenThePeerStopsReading() {
        StalledTlsPeer peer(serverA_);
        QVERIFY(peer.waitUntilListening());
        FakeClock clock;
        FingerprintCache cache(clock);
        // The receive limit is twenty times the send limit, so it cannot be what ends the request
        // after 3 s.
        auto client = makeClient(clock, cache, {.sendTimeout = 3s, .receiveTimeout = 60s});
        // Far more than the pipe and the socket buffers of both ends hold.
        const auto url = peerUrl(u"/velmor/remote/pair", "127.0.0.1", peer.port());
        auto outcome = launch(*client, PeerRequest::post(url, boost::json::string(std::string(64 << 20, 'x'))));
        // Real time for the handshake and for the buffers to fill until writing stalls. The fake
        // clock stands still meanwhile, so no limit can fall due.
        QTest::qWait(1000);
        QVERIFY(!outcome->done);
        // Fake time has stood still since the start, so these 3 s are the whole of the send limit.
        clock.advance(3s);
        QTRY_VERIFY(outcome->done);
        QVERIFY2(outcome->kind() == Kind::SendTimeout, qPrintable(outcome->failure->message()));
        QCOMPARE(client->connectionCount(), 0);
    }

    void replyBodiesAreCapped_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("bodySize");  // -1: refused
        // Sends the body as a single chunk with its size in hex, so 3 MiB is announced as 300000.
        // No Content-Length gives the size away in the header.
        const auto chunked = [](qint64 size) {
            return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray::number(size, 16) + "\r\n" +
                   QByteArray(size, 'y') + "\r\n0\r\n\r\n";
        };
        // Takes just the raw bytes of the reply, so that both kinds of row can be sent through
        // ScriptedReply::raw().
        const auto sized = [](qint64 size) { return ScriptedReply::json(200, QByteArray(size, 'x')).bytes; };
        QTest::newRow("64 KiB") << sized(kDefaultReplyBodyLimit) << kDefaultReplyBodyLimit << kDefaultReplyBodyLimit;
        QTest::newRow("64 KiB + 1") << sized(kDefaultReplyBodyLimit + 1) << kDefaultReplyBodyLimit << qint64(-1);
        QTest::newRow("chunked 64 KiB + 1") << chunked(kDefaultReplyBodyLimit + 1) << kDefaultReplyBodyLimit << qint64(-1);
        // Far over the default limit but under the one passed with it, so the row passes only if
        // the request's limit replaces the default.
        QTest::newRow("media list of 3 MiB") << chunked(3 << 20) << kMediaFileListBodyLimit << qint64(3 << 20);
        QTest::newRow("media list over 4 MiB") << sized(kMediaFileListBodyLimit + 1) << kMediaFileListBodyLimit << qint64(-1);
    }

    void replyBodiesAreCapped() {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, limit);
        QFETCH(qint64, bodySize);
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        server.otherwise(ScriptedReply::raw(reply));
        auto client = makeClient(clock, cache);
        auto request = PeerRequest::get(infoUrl(server));
        // The limit belongs to the request, so one client can allow a large list in one reply and
        // keep the others small.
        request.bodyLimit = limit;
        auto outcome = launch(*client, request);
        // Megabytes over TLS can take longer than the 5 s that QTRY_VERIFY waits.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000);
        if (bodySize >= 0) {
            QVERIFY(outcome->response);
            QCOMPARE(outcome->response->body.size(), bodySize);
            return;
        }
        QCOMPARE(outcome->kind(), Kind::Other);
        // The message must give the limit that was exceeded, so 65536 for the default of 64 KiB.
        QVERIFY2(outcome->failure->message().contains(QString::number(limit)), qPrintable(outcome->failure->message()));
        QCOMPARE(client->connectionCount(), 0);
    }

    void chunkedReplyArrivingInPieces() {
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        // The chunks of 7, 9 and 1 bytes join to the 17 bytes of {"files":[1,2,3]}. The final 9 is
        // the size of the pieces the peer writes, which pay no heed to where a chunk starts or
        // ends.
        server.otherwise(ScriptedReply::raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                        "7\r\n{\"files\r\n9\r\n\":[1,2,3]\r\n1\r\n}\r\n0\r\n\r\n",
                        9));
        auto client = makeClient(clock, cache);
        // The second pass needs the first reply read to its very last byte. Anything left over
        // would rule out reuse, and the count below would be 2.
        for (int i = 0; i < 2; ++i) {
            auto outcome = launch(*client, PeerRequest::get(infoUrl(server)));
            QTRY_VERIFY(outcome->done);
            QVERIFY(outcome->response);
            QCOMPARE(outcome->response->body, QByteArray(R"({"files":[1,2,3]})"));
        }
        QCOMPARE(server.tlsConnections(), 1);
    }

    void cancellation_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("before the start") << "before";
        QTest::newRow("while connecting") << "connecting";
        QTest::newRow("while waiting for the reply") << "waiting";
        QTest::newRow("while queued") << "queued";
        QTest::newRow("owner destroyed") << "owner";
        QTest::newRow("client destroyed") << "client";
    }

    // Brings the request to the stage named by the row and then ends it through the token, the
    // token's owner or the client itself. Each way must give the outcome Cancelled, and no
    // connection of the request may remain.
    void cancellation() {
        QFETCH(QString, when);
        FakeClock clock;
        FingerprintCache cache(clock);
        AnsweringPeer server(serverA_);
        server.otherwise(ScriptedReply::hold());
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        // With a single connection allowed, a second request to the same peer has to queue behind
        // the first.
        auto client = makeClient(clock, cache, {.maxConnectionsPerHost = 1});
        CancelToken cancel;
        auto owner = std::make_unique<QObject>();
        // Destroying the owner now cancels the token, which is what the "owner" row does.
        cancel.cancelWhenDestroyed(owner.get());

        std::shared_ptr<RequestOutcome> busy;
        if (when == "queued") {
            // The peer holds this request, so it keeps the only connection busy.
            busy = launch(*client, PeerRequest::get(infoUrl(server)));
            QTRY_COMPARE(server.requests().size(), 1);
        }
        if (when == "before") cancel.cancel();
        const auto url = when == "connecting" ? peerUrl(u"/velmor/remote/info", "127.0.0.1", silent.serverPort()) : infoUrl(server);
        auto outcome = launch(*client, PeerRequest::get(url), cancel);
        // The system has accepted the TCP connection, but nobody answers the TLS handshake, so the
        // request is still connecting when it is cancelled.
        if (when == "connecting") QTRY_VERIFY(silent.hasPendingConnections());
        if (when == "waiting" || when == "owner" || when == "client") QTRY_COMPARE(server.requests().size(), 1);
        if (when == "queued") {
            // Gives the queued request time to go out, which it must not do while the connection
            // is busy.
            QTest::qWait(50);
            QCOMPARE(server.requests().size(), 1);
        }
        if (when == "owner") owner.reset();
        if (when == "client") client.reset();
        // In the "before" and "owner" rows the token is cancelled already, so a second call must
        // change nothing. In the "client" row it is left alone, so Cancelled can come only from
        // the destruction of the client.
        if (when != "client") cancel.cancel();

        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->kind(), Kind::Cancelled);
        if (when == "queued") {
            // The request ahead of it goes on undisturbed.
            QCOMPARE(client->connectionCount(), 1);
            server.answerHeld(kOk);
            QTRY_VERIFY(busy->done);
            QVERIFY(busy->response);
            // The one request is the busy one; the cancelled one never left the queue, even though
            // the connection became free.
            QCOMPARE(server.requests().size(), 1);
            return;
        }
        // The "client" row has destroyed the client, and the pointer is null there.
        if (client) QCOMPARE(client->connectionCount(), 0);
        QTRY_COMPARE(server.openConnections(), 0);
        if (when == "connecting") {
            // The count above covers just the scripted peer. Here the connection went to the
            // silent server, so its own socket has to show that the client hung up.
            auto* socket = silent.nextPendingConnection();
            QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
        }
    }

    void peerClientsHaveTheirTimeOuts() {
        FakeClock clock;
        FingerprintCache cache(clock);
        PeerHttpClients clients(clock, clientIdentity(), cache);
        struct Expected {
            PeerHttpClient* client;
            Millis connect;
            std::optional<Millis> receive;
            bool keepAlive;
        };
        // The command client has no receive limit, so it waits for a reply without end, while
        // pairing allows 10 minutes. Pairing is also the only row with TCP keep-alive on.
        const Expected table[] = {
            {&clients.probeClient(), 2s, 2s, false},
            {&clients.pollClient(), 2s, 2s, false},
            {&clients.commandClient(), 10s, std::nullopt, false},
            {&clients.pairingClient(), 10s, 10min, true},
        };
        for (const auto& row : table) {
            const auto& options = row.client->options();
            QCOMPARE(options.connectTimeout, row.connect);
            // The send limit has no column of its own: it must equal the connect limit in every
            // row.
            QCOMPARE(options.sendTimeout, row.connect);
            QCOMPARE(options.receiveTimeout, row.receive);
            QCOMPARE(options.tcpKeepAlive, row.keepAlive);
            QCOMPARE(options.maxConnectionsPerHost, 6);
            QCOMPARE(options.idleTimeout, Millis(15s));
        }

        // They share the cache: a pin set for one endpoint holds for every client.
        AnsweringPeer server(serverA_);
        // The clients exist before this pin is set, so they have to consult the shared cache when
        // they connect and cannot rely on a copy made at construction.
        cache.expect(serverB_.fingerprint, server.host(), server.port());
        auto outcome = launch(clients.commandClient(), PeerRequest::get(infoUrl(server)));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->kind(), Kind::Other);
    }
};

PLOVAXEN_TEST(TestPeerHttpClient)
#include "tst_peer_http_client.moc"
