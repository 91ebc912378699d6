/*
 * Exercises the HTTP server's parts in memory, without a socket: replies and their bytes on the
 * wire, request parsing, routing, body reading, rate limiting and connection-slot arithmetic.
 * Requests go straight to the function under test or through HttpRouter::dispatch(), and
 * coroutines are run to their result by testing::waitForTask(). Table-driven slots come in pairs:
 * the _data function fills the rows, and Qt Test runs the slot of the same name once per row.
 * Tests that involve time have a FakeClock of their own, so time passes there only when the test
 * advances it.
 */
#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/logging/Log.h"
#include "net/http/server/ConnectionBudget.h"
#include "net/http/server/HttpError.h"
#include "net/http/server/HttpRouter.h"
#include "net/http/server/JsonReply.h"
#include "net/http/server/RateLimiter.h"
#include "net/http/server/RemoteAddress.h"
#include "net/http/server/RequestBodyReader.h"
#include "net/http/server/ResponseWriter.h"
#include "net/protocol/RouteLimits.h"

#include <QCoro/QCoroTask>
#include <QtTest>

#include <boost/json.hpp>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

// The body is complete from the start, so a reader has nothing to wait for;
// bodyStatesOfTheConnection() builds its requests by hand because it needs other states. A target
// that is refused makes this call itself throw HttpError, which requestTargetParts() relies on.
HttpRequest makeRequest(const QByteArray& method, const QByteArray& target, const QByteArray& body = {}) {
    return HttpRequest::withBody({.method = method, .target = target, .remoteAddress = QHostAddress::LocalHost},
                                 body);
}

// One ASCII letter per byte keeps the byte count equal to the length of the decoded QString, which
// bodySizeLimit() compares.
QByteArray utf8Bytes(qsizetype size) { return QByteArray(size, 'a'); }

}  // namespace

class TestHttpFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Bodies are compared byte for byte, so member order and the absence of blanks are part of
    // what is checked.
    void jsonReplyBodies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<JsonReplyContent>("content");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("message") << 429 << JsonReplyContent{.message = "Too many requests"}
                                 << QByteArray("{\"message\":\"Too many requests\"}");
        QTest::newRow("message and code")
            << 500 << JsonReplyContent{.message = "Open URL failed", .code = "E1"}
            << QByteArray("{\"message\":\"Open URL failed\",\"code\":\"E1\"}");
        // With both set, the message is sent and the object {"x":1} is left out altogether, not
        // merged in.
        QTest::newRow("message wins over body")
            << 400 << JsonReplyContent{.message = "Bad", .body = boost::json::object{{"x", 1}}}
            << QByteArray("{\"message\":\"Bad\"}");
        // A code goes out only beside a message. Alone it gives an empty object, so the client
        // still receives valid JSON.
        QTest::newRow("code without message is dropped")
            << 403 << JsonReplyContent{.code = "E2"} << QByteArray("{}");
        QTest::newRow("body keeps member order")
            << 200 << JsonReplyContent{.body = boost::json::object{{"zeta", 1}, {"alpha", true}, {"mid", "ü"}}}
            << QByteArray("{\"zeta\":1,\"alpha\":true,\"mid\":\"ü\"}");
        QTest::newRow("nothing") << 403 << JsonReplyContent{} << QByteArray("{}");
        QTest::newRow("text is escaped")
            << 400 << JsonReplyContent{.message = "a \"quoted\"\nline"}
            << QByteArray("{\"message\":\"a \\\"quoted\\\"\\nline\"}");
    }
    void jsonReplyBodies() {
        QFETCH(int, status);
        QFETCH(JsonReplyContent, content);
        QFETCH(QByteArray, body);
        const HttpResponse reply = jsonReply(status, content);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        // The type is the same for every row, even where the body is just "{}".
        QCOMPARE(reply.headers.value("Content-Type"), QByteArray("application/json"));
    }

    void requestTargetParts() {
        // One target packs four cases together: a percent-encoded blank, a key without a value, a
        // repeated key and a plus sign.
        const HttpRequest request =
            makeRequest("GET", "/velmor/remote/info?deviceId=ab%20cd&announce&port=41286&port=1&plus=a+b");
        QCOMPARE(request.path(), QStringLiteral("/velmor/remote/info"));
        QCOMPARE(request.pathSegments(), (QStringList{"velmor", "remote", "info"}));
        QCOMPARE(request.query(u"deviceId"), std::optional<QString>("ab cd"));
        // A key without "=" is present with empty text, which differs from an absent key: that one
        // gives nullopt below.
        QCOMPARE(request.query(u"announce"), std::optional<QString>(""));
        // Of a repeated key the first value counts: 41286, not the later 1.
        QCOMPARE(request.query(u"port"), std::optional<QString>("41286"));
        QCOMPARE(request.query(u"plus"), std::optional<QString>("a b"));
        QCOMPARE(request.query(u"missing"), std::nullopt);
        // Both targets are refused while the request is being built, before any router sees it.
        QVERIFY_THROWS_EXCEPTION(HttpError, makeRequest("GET", "velmor/remote/info"));
        QVERIFY_THROWS_EXCEPTION(HttpError, makeRequest("GET", "ftp://host/velmor"));
        // A bad pattern is a mistake in the program, not in a request, so it surfaces as
        // std::invalid_argument at registration. The second pattern has a colon with no parameter
        // name after it.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HttpRouter().add(HttpMethod::Get, "no-slash", {}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HttpRouter().add(HttpMethod::Get, "/a/:", {}));
    }

    // The failure text picks which throw the handler below reaches. An HttpError keeps its own
    // status, message and code; the other failures share one 500 body, so exception texts such as
    // "broken" do not reach the client.
    void handlerFailuresBecomeReplies_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("HttpError with code") << "http" << 409 << QByteArray("{\"message\":\"Blocked\",\"code\":\"B1\"}");
        QTest::newRow("std::exception after an await")
            << "std" << 500 << QByteArray("{\"message\":\"Internal server error\"}");
        QTest::newRow("non-standard exception")
            << "other" << 500 << QByteArray("{\"message\":\"Internal server error\"}");
        QTest::newRow("throws before returning a task")
            << "eager" << 500 << QByteArray("{\"message\":\"Internal server error\"}");
    }
    void handlerFailuresBecomeReplies() {
        QFETCH(QString, failure);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        testing::FakeClock clock;
        HttpRouter router;
        router.get("/fail", [&clock, failure](const HttpRequest&) -> QCoro::Task<HttpResponse> {
            if (failure == u"eager") throw std::runtime_error("before the first await");
            // Nothing advances this clock, so a sleep of 0 ms has to end by itself; otherwise the
            // "http", "std" and "other" rows would hang here.
            co_await clock.sleep(0ms);
            if (failure == u"http") throw HttpError(409, "Blocked", QStringLiteral("B1"));
            if (failure == u"std") throw std::runtime_error("broken");
            // An int is not a std::exception, so a dispatcher that caught only that type would let
            // this one through.
            throw 42;
        });
        QList<LogRecord> logged;
        // The listener writes to logged by reference. Since logged is declared first, it is
        // destroyed after the listener.
        const auto listener = LogRoot::addListener([&](const LogRecord& record) { logged << record; });
        const HttpResponse reply = testing::waitForTask(router.dispatch(makeRequest("GET", "/fail")));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        // A failing handler is the developer's business: it leaves a warning with the request.
        QCOMPARE(logged.size(), status == 500 ? 1 : 0);
        // QCOMPARE leaves the slot when it fails, so logged[0] exists here: a 500 has left exactly
        // one record, a 409 none.
        if (status == 500) {
            QCOMPARE(logged[0].level, LogLevel::Warning);
            QCOMPARE(logged[0].message, QStringLiteral("Request GET /fail failed"));
        }
    }

    // A lambda coroutine reads its captures from the closure object, not from its own frame. The
    // router is destroyed while the handler sleeps, so dispatch() has to keep that closure alive
    // for as long as the task runs.
    void deferredHandlerOutlivesItsRouter() {
        testing::FakeClock clock;
        auto router = std::make_unique<HttpRouter>();
        const QString captured = QStringLiteral("captured text");
        router->get("/later", [&clock, captured](const HttpRequest&) -> QCoro::Task<HttpResponse> {
            co_await clock.sleep(5s);
            co_return jsonReply(200, {.message = captured});
        });
        std::optional<HttpResponse> reply;
        const auto await = [&]() -> QCoro::Task<> {
            // The request is a temporary that dies at the end of this statement, before the task
            // is awaited, so the caller's object is gone when the handler resumes.
            auto dispatched = router->dispatch(makeRequest("GET", "/later"));
            reply = co_await dispatched;
        };
        auto task = await();
        router.reset();
        QVERIFY(!reply);
        // The reply is checked right after this call with no wait between, so advancing the clock
        // has to resume the sleeper before it returns.
        clock.advance(5s);
        QVERIFY(reply);
        QCOMPARE(reply->body, QByteArray("{\"message\":\"captured text\"}"));
    }

    void bodySizeLimit_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << qsizetype(0) << true;
        QTest::newRow("65536") << qsizetype(65536) << true;
        QTest::newRow("65537") << qsizetype(65537) << false;
    }
    // A body over the limit is an ordinary result, nullopt, and not an exception. 65536 bytes is
    // the largest size that still yields text.
    void bodySizeLimit() {
        QFETCH(qsizetype, size);
        QFETCH(bool, accepted);
        const auto text = testing::waitForTask(readBodyLimited(makeRequest("POST", "/x", utf8Bytes(size))));
        QCOMPARE(text.has_value(), accepted);
        if (accepted) QCOMPARE(text->size(), size);
    }

    void bodyMustBeStrictUtf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        // Holds a two-byte, a three-byte and a four-byte sequence, so each multi-byte length is
        // accepted at least once.
        QTest::newRow("multi-byte text") << QByteArray("{\"a\":\"\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\xb5\"}") << true;
        QTest::newRow("lone continuation byte") << QByteArray("{\"a\":\"\x80\"}") << false;
        // 0xC3 announces one continuation byte, but 0x28 is a plain "(".
        QTest::newRow("broken two-byte sequence") << QByteArray("\xc3\x28") << false;
        // The two bytes carry the value 0x2F, which fits in one byte. Accepting the longer form
        // would give "/" a second spelling.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        // Decodes to U+D800, half of a UTF-16 pair and no character of its own.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        // Decodes to 0x110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        // 0xE2 announces three bytes and the input ends after two, so the check has to look at an
        // unfinished sequence at the end too.
        QTest::newRow("truncated at the end") << QByteArray("abc\xe2\x82") << false;
        QTest::newRow("latin-1 byte") << QByteArray("caf\xe9") << false;
    }
    void bodyMustBeStrictUtf8() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const HttpRequest request = makeRequest("POST", "/x", bytes);
        if (valid) {
            QCOMPARE(testing::waitForTask(readBodyLimited(request)), std::optional<QString>(QString::fromUtf8(bytes)));
            return;
        }
        try {
            testing::waitForTask(readBodyLimited(request));
            QFAIL("invalid UTF-8 was accepted");
        } catch (const HttpError& error) {
            QCOMPARE(error.status(), 400);
            QCOMPARE(error.message(), QStringLiteral("Request body malformed"));
        }
    }

    // The settled failures must stay distinguishable: too large gives nullopt, malformed an
    // HttpError, aborted a std::runtime_error.
    void bodyStatesOfTheConnection() {
        const auto requestWith = [](RequestBody::State state) {
            auto body = std::make_shared<RequestBody>();
            body->settle(state);
            return HttpRequest({.method = "POST", .target = "/x"}, body);
        };
        QCOMPARE(testing::waitForTask(readBodyLimited(requestWith(RequestBody::State::TooLarge))), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(HttpError, testing::waitForTask(readBodyLimited(requestWith(RequestBody::State::Malformed))));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::waitForTask(readBodyLimited(requestWith(RequestBody::State::Aborted))));

        // A reader waits until the connection settles the body.
        auto body = std::make_shared<RequestBody>();
        // The outer optional tells whether the reader has finished, the inner one is its result.
        // With a single optional, "still waiting" and "too large" would look alike.
        std::optional<std::optional<QString>> text;
        const auto await = [&]() -> QCoro::Task<> {
            // The request is a local of the coroutine, so it lives across the suspension while the
            // body is awaited.
            const HttpRequest request({.method = "POST", .target = "/x"}, body);
            text = co_await readBodyLimited(request);
        };
        auto task = await();
        QVERIFY(!text);
        body->settle(RequestBody::State::Complete, "later");
        QVERIFY(!text);  // resumed from the event loop, not from inside settle()
        QTRY_VERIFY(text.has_value());
        QCOMPARE(*text, std::optional<QString>("later"));
    }

    // The outcome column holds either "name:port" for a decoded record or the status as text, so
    // one column serves both paths.
    void jsonBodies_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("record") << QByteArray("{\"name\":\"desk\",\"port\":41286,\"extra\":null}") << "desk:41286";
        QTest::newRow("array") << QByteArray("[1,2]") << "400";
        QTest::newRow("not JSON") << QByteArray("{name:") << "400";
        QTest::newRow("string") << QByteArray("\"text\"") << "400";
        QTest::newRow("empty") << QByteArray() << "400";
        QTest::newRow("missing field") << QByteArray("{\"name\":\"desk\"}") << "400";
        QTest::newRow("wrong type") << QByteArray("{\"name\":\"desk\",\"port\":\"41286\"}") << "400";
        // The 65536 letters fill the limit by themselves; the JSON around them takes the body over
        // it.
        QTest::newRow("too large") << QByteArray("{\"name\":\"" + QByteArray(65536, 'x') + "\",\"port\":1}")
                                   << "413";
    }
    void jsonBodies() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        struct Record {
            QString name;
            qint64 port;
        };
        // A missing member makes at() throw, and a value of the wrong kind makes the as_ accessors
        // throw. The readers must turn both into a 400.
        const auto decode = [](const boost::json::object& object) {
            return Record{QString::fromStdString(std::string(object.at("name").as_string())),
                          object.at("port").as_int64()};
        };
        const HttpRequest request = makeRequest("POST", "/x", bytes);
        // The same request is read twice, here and in the try block, so reading a body must not
        // use it up. The two readers have to agree: this one returns a refusal, the other throws
        // it.
        auto result = testing::waitForTask(readRecordBody<Record>(request, decode));
        try {
            const Record record = testing::waitForTask(requireRecordBody<Record>(request, decode));
            // If a row that expects a refusal gets here, the record's text is compared with "400"
            // or "413" and fails.
            QCOMPARE(record.name + u':' + QString::number(record.port), outcome);
            QVERIFY(std::holds_alternative<Record>(result));
        } catch (const HttpError& error) {
            QCOMPARE(QString::number(error.status()), outcome);
            QVERIFY(std::holds_alternative<BodyRefusal>(result));
            const HttpResponse reply = bodyRefusalReply(std::get<BodyRefusal>(result));
            QCOMPARE(reply.status, error.status());
            QCOMPARE(reply.body, error.status() == 413 ? QByteArray("{\"message\":\"Request body too large\"}")
                                                       : QByteArray("{\"message\":\"Request body malformed\"}"));
        }
    }

    // A bucket gains elapsed time times capacity divided by 60 s, rounded down. The time of the
    // last refill moves only when a whole token was added; if it moved on every call, frequent
    // callers would lose their fractions and never gain a token.
    void refillArithmetic_data() {
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<qint64>("tokens");
        QTest::addColumn<qint64>("elapsedMicros");
        QTest::addColumn<qint64>("expectedTokens");
        QTest::addColumn<bool>("lastMoves");
        QTest::newRow("60: just under a second") << qint64(60) << qint64(0) << qint64(999'999) << qint64(0) << false;
        QTest::newRow("60: one second") << qint64(60) << qint64(0) << qint64(1'000'000) << qint64(1) << true;
        // 2.5 s yield two tokens, 5 + 2 = 7, and the time moves to now, so the odd half second is
        // not credited later.
        QTest::newRow("60: remainder is lost") << qint64(60) << qint64(5) << qint64(2'500'000) << qint64(7) << true;
        QTest::newRow("20: under three seconds") << qint64(20) << qint64(0) << qint64(2'999'999) << qint64(0)
                                                 << false;
        QTest::newRow("20: three seconds") << qint64(20) << qint64(3) << qint64(3'000'000) << qint64(4) << true;
        QTest::newRow("10: six seconds") << qint64(10) << qint64(0) << qint64(6'000'000) << qint64(1) << true;
        QTest::newRow("10: capped at capacity") << qint64(10) << qint64(9) << qint64(60'000'000) << qint64(10)
                                                << true;
        // 8,571,429 µs times 7 is 60,000,003, just over one minute's worth, hence one token.
        // Dividing the elapsed time by a minute first would give 0.
        QTest::newRow("multiply before dividing") << qint64(7) << qint64(0) << qint64(8'571'429) << qint64(1)
                                                  << true;
        QTest::newRow("clock went backwards") << qint64(60) << qint64(2) << qint64(-30'000'000) << qint64(2)
                                              << false;
    }
    void refillArithmetic() {
        QFETCH(qint64, capacity);
        QFETCH(qint64, tokens);
        QFETCH(qint64, elapsedMicros);
        QFETCH(qint64, expectedTokens);
        QFETCH(bool, lastMoves);
        // Starting at 1000 s leaves room for the row that goes back 30 s.
        const MonotonicTime last = MonotonicTime{} + 1000s;
        const MonotonicTime now = last + std::chrono::microseconds(elapsedMicros);
        const RateBucket refilled = RateBucket{tokens, last}.refill(capacity, now);
        QCOMPARE(refilled.tokens, expectedTokens);
        QCOMPARE(refilled.last == now, lastMoves);
        if (!lastMoves) QVERIFY(refilled.last == last);
    }

    void limiterRefusesAndRefills() {
        testing::FakeClock clock;
        RateLimiter pair(clock, kPairRateLimit);
        const QString peer = QStringLiteral("192.168.1.20");
        QList<bool> answers;
        // The requests fall at 0, 50, ... 500 ms. Ten empty the bucket and the eleventh is
        // refused, as half a second is far less than the 6 s one token takes.
        for (int i = 0; i < 11; ++i) {
            answers << pair.tryAcquire(peer);
            clock.advance(50ms);
        }
        QCOMPARE(answers, (QList<bool>(10, true) << false));
        QVERIFY(pair.tryAcquire(QStringLiteral("192.168.1.21")));  // keys are separate

        // The loop left the clock at 550 ms, so this brings it to 5.999 s. Neither the granted nor
        // the refused requests may have restarted the refill period.
        clock.advance(6s - 550ms - 1ms);
        QVERIFY(!pair.tryAcquire(peer));
        clock.advance(1ms);  // six seconds after the first request
        QVERIFY(pair.tryAcquire(peer));
        QVERIFY(!pair.tryAcquire(peer));

        RateLimiter info(clock, kInfoRateLimit);
        int granted = 0;
        // The clock stands still here, so no token comes back and the 61st request fails.
        for (int i = 0; i < 61; ++i) granted += info.tryAcquire(peer) ? 1 : 0;
        QCOMPARE(granted, 60);
        QCOMPARE(kScanRateLimit, 20);
        QCOMPARE(kOpenRateLimit, 20);
    }

    void limiterPurgesIdleKeys() {
        testing::FakeClock clock;
        RateLimiter limiter(clock, kPairRateLimit);
        for (int i = 0; i < 10; ++i) limiter.tryAcquire("a");
        QCOMPARE(limiter.buckets().value("a").tokens, 0);

        // Buckets are purged during a call for some other key, which is why "b" is used. A purge
        // costs "a" nothing: after 120 s its bucket would have refilled to capacity anyway.
        clock.advance(120s);
        limiter.tryAcquire("b");
        QVERIFY2(limiter.buckets().contains("a"), "exactly 120 s is not more than 120 s");
        clock.advance(1ms);
        limiter.tryAcquire("b");
        QVERIFY(!limiter.buckets().contains("a"));
        QVERIFY(limiter.tryAcquire("a"));
        // The purged key starts again with a full bucket, from which one token has just been
        // taken.
        QCOMPARE(limiter.buckets().value("a").tokens, kPairRateLimit - 1);
    }

    void limiterWithClockGoingBackwards() {
        testing::FakeClock clock;
        clock.advance(200s);
        RateLimiter limiter(clock, kPairRateLimit);
        for (int i = 0; i < 10; ++i) QVERIFY(limiter.tryAcquire("a"));
        // The step back is longer than the 120 s purge limit, so comparing absolute differences
        // would drop the bucket and hand out ten new tokens.
        clock.advance(-130s);
        QVERIFY(!limiter.tryAcquire("a"));  // no tokens added, bucket not purged
        QVERIFY(limiter.buckets().contains("a"));
        // Brings the clock to 206 s, six seconds after the bucket's last refill time of 200 s:
        // exactly one token.
        clock.advance(130s + 6s);
        QVERIFY(limiter.tryAcquire("a"));
        QVERIFY(!limiter.tryAcquire("a"));
    }

    // An IPv4 peer seen through an IPv6 socket has the same text as one seen directly, so it does
    // not count as two peers.
    void remoteAddressText_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("IPv4") << "192.168.1.20" << "192.168.1.20";
        QTest::newRow("loopback") << "127.0.0.1" << "127.0.0.1";
        QTest::newRow("IPv4 mapped into IPv6") << "::ffff:192.168.1.20" << "192.168.1.20";
        QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << "127.0.0.1";
        QTest::newRow("IPv6 loopback") << "::1" << "::1";
        QTest::newRow("IPv6") << "2001:db8::5" << "2001:db8::5";
    }
    void remoteAddressText() {
        QFETCH(QString, address);
        QFETCH(QString, text);
        const HttpRequest request = HttpRequest::withBody(
            {.method = "GET", .target = "/", .remoteAddress = QHostAddress(address), .remotePort = 50123});
        QCOMPARE(remoteAddressOf(request), text);
    }

    // Version 11 stands for HTTP/1.1 and 10 for HTTP/1.0. A Connection field appears only where
    // the outcome differs from the version's default: "close" on 1.1, "keep-alive" on 1.0.
    void replyFraming_data() {
        QTest::addColumn<HttpResponse>("response");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<QByteArray>("bytes");
        const HttpResponse json = jsonReply(200, {.message = "ok"});
        QTest::newRow("keep-alive 1.1")
            << json << 11 << false << true
            << QByteArray("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\nContent-Length: 16\r\n\r\n"
                          "{\"message\":\"ok\"}");
        QTest::newRow("HEAD keeps the length, drops the body")
            << json << 11 << true << true
            << QByteArray("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\nContent-Length: 16\r\n\r\n");
        QTest::newRow("closing")
            << jsonReply(413, {.message = "x"}) << 11 << false << false
            << QByteArray("HTTP/1.1 413 Payload Too Large\r\ncontent-type: application/json\r\nContent-Length: 15\r\n"
                          "Connection: close\r\n\r\n"
                          "{\"message\":\"x\"}");
        QTest::newRow("HTTP/1.0 kept alive")
            << HttpResponse{204, {}, {}} << 10 << false << true
            << QByteArray("HTTP/1.0 204 No Content\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
        // The length is computed from "abc", giving 3, whatever the handler claimed. Its own field
        // X-Tag passes through.
        QTest::newRow("framing fields of the handler are replaced")
            << HttpResponse{200, {{"Content-Length", "999"}, {"Connection", "upgrade"}, {"X-Tag", "1"}}, "abc"} << 11
            << false << true << QByteArray("HTTP/1.1 200 OK\r\nX-Tag: 1\r\nContent-Length: 3\r\n\r\nabc");
        // A reply that cannot be written as valid HTTP is replaced as a whole by this one, not
        // repaired field by field.
        const QByteArray internalError = "HTTP/1.1 500 Internal Server Error\r\ncontent-type: application/json\r\n"
                                         "Content-Length: 35\r\n\r\n"
                                         "{\"message\":\"Internal server error\"}";
        // Written out as it is, the value would end its line and add a Set-Cookie field of its
        // own.
        QTest::newRow("line break in a value") << HttpResponse{200, {{"X-Evil", "a\r\nSet-Cookie: b"}}, {}} << 11
                                               << false << true << internalError;
        QTest::newRow("name that is not a token") << HttpResponse{200, {{"Bad Name", "v"}}, {}} << 11 << false
                                                  << true << internalError;
        QTest::newRow("status out of range") << HttpResponse{42, {}, {}} << 11 << false << true << internalError;
    }
    void replyFraming() {
        QFETCH(HttpResponse, response);
        QFETCH(int, version);
        QFETCH(bool, head);
        QFETCH(bool, keepAlive);
        QFETCH(QByteArray, bytes);
        QCOMPARE(serializeResponse(response, {.version = version, .headRequest = head, .keepAlive = keepAlive}), bytes);
    }

    // The server's connection slots leave the descriptor reserve and the closing connections
    // their share of the open-file limit.
    void connectionSlotsFollowTheOpenFileLimit_data() {
        // Slots are the limit minus 384 and 32, at most 256 and at least kMinimumConnectionSlots.
        // A limit of 672 just gives 256, 512 gives 96, and 300 would go negative and so gets the
        // minimum.
        QTest::addColumn<qint64>("limit");  // -1: none
        QTest::addColumn<int>("connectionSlots");
        QTest::newRow("no limit") << qint64(-1) << 256;
        QTest::newRow("a desktop session's 1024") << qint64(1024) << 256;
        QTest::newRow("just enough") << qint64(256 + 384 + 32) << 256;
        QTest::newRow("less") << qint64(512) << 512 - 384 - 32;
        QTest::newRow("too little for the reserve") << qint64(300) << kMinimumConnectionSlots;
    }
    void connectionSlotsFollowTheOpenFileLimit() {
        QFETCH(qint64, limit);
        QFETCH(int, connectionSlots);
        QCOMPARE(connectionSlotsWithin(limit < 0 ? std::nullopt : std::optional(limit), HttpServerLimits{}), connectionSlots);
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included here;
// without it the meta-object would be missing when linking.
PLOVAXEN_TEST(TestHttpFrame)
#include "tst_http_frame.moc"
