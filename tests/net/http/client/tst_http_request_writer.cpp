/*
 * Checks the exact bytes writeHttpRequest() makes of a PeerRequest, and which requests it refuses.
 * The accepted rows compare the whole request, so the order of the header lines counts as well:
 * Host, then the caller's fields, then those that describe the body. A refused request must end in
 * a PeerRequestFailure of kind Other with a message. No connection is involved.
 */
#include "TestMain.h"
#include "net/http/client/HttpRequestWriter.h"
#include "net/http/client/PeerRequestFailure.h"

#include <QtTest>

#include <boost/json/value.hpp>

using namespace plovaxen;

class TestHttpRequestWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesRequests_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("withJson");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("description");

        // The %26 must go out as it came in. Decoded to &, it would split the one parameter ab&c
        // in two.
        QTest::newRow("GET with query") << QByteArray("GET") << "https://10.0.0.7:41286/velmor/remote/info?deviceId=ab%26c"
                                        << false
                                        << QByteArray("GET /velmor/remote/info?deviceId=ab%26c HTTP/1.1\r\n"
                                                      "Host: 10.0.0.7:41286\r\nX-Trace: 1\r\n\r\n")
                                        << "GET https://10.0.0.7:41286/velmor/remote/info";
        // Content-Length counts bytes, not characters: the JSON has 9 characters, but the ü takes
        // two bytes in UTF-8, c3 and bc, which makes 10.
        QTest::newRow("POST with JSON") << QByteArray("POST") << "https://10.0.0.7:41286/velmor/remote/hello" << true
                                        << QByteArray("POST /velmor/remote/hello HTTP/1.1\r\nHost: 10.0.0.7:41286\r\n"
                                                      "X-Trace: 1\r\nContent-Type: application/json\r\n"
                                                      "Content-Length: 10\r\n\r\n{\"a\":\"\xc3\xbc\"}")
                                        << "POST https://10.0.0.7:41286/velmor/remote/hello";
        // A POST without a body declares a length of 0, so the peer knows that none follows. The
        // GET above carries no such line.
        QTest::newRow("POST without body") << QByteArray("POST") << "https://127.0.0.1:41286/velmor/remote/show?token=t"
                                           << false
                                           << QByteArray("POST /velmor/remote/show?token=t HTTP/1.1\r\n"
                                                         "Host: 127.0.0.1:41286\r\nX-Trace: 1\r\nContent-Length: 0\r\n\r\n")
                                           << "POST https://127.0.0.1:41286/velmor/remote/show";
        // The parts the URL leaves out are filled in: 443 as the port and / as the path. The
        // brackets remain in Host, where they keep the colons of the address apart from the one
        // before the port.
        QTest::newRow("default port, empty path, IPv6") << QByteArray("HEAD") << "https://[::1]" << false
                                                        << QByteArray("HEAD / HTTP/1.1\r\nHost: [::1]:443\r\nX-Trace: 1\r\n\r\n")
                                                        << "HEAD https://[::1]:443/";
    }

    void writesRequests() {
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(bool, withJson);
        QFETCH(QByteArray, expected);
        QFETCH(QString, description);
        PeerRequest request{.method = method, .url = QUrl(url), .headers = {{"X-Trace", "1"}}};
        // The expected bytes are c3 bc, so this source must be read and compiled as UTF-8.
        if (withJson) request.json = boost::json::object{{"a", "ü"}};
        const auto wire = writeHttpRequest(request);
        QCOMPARE(wire.bytes, expected);
        // The description names the request for messages, without the query's pair ids.
        QCOMPARE(wire.description, description);
        // A reply to HEAD can declare a length without sending a body, so whoever reads it has to
        // know the method.
        QCOMPARE(wire.head, method == "HEAD");
    }

    void refusesWhatCannotBeSent_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("headerName");
        QTest::addColumn<QByteArray>("headerValue");
        QTest::newRow("no URL") << QByteArray("GET") << "" << QByteArray() << QByteArray();
        QTest::newRow("plain http") << QByteArray("GET") << "http://127.0.0.1:1/" << QByteArray() << QByteArray();
        QTest::newRow("no host") << QByteArray("GET") << "https:///x" << QByteArray() << QByteArray();
        QTest::newRow("unknown method") << QByteArray("FETCH") << "https://127.0.0.1:1/" << QByteArray() << QByteArray();
        // Written as it is, the line break would end X-A and turn the rest of the value into a
        // header line of its own.
        QTest::newRow("header injection") << QByteArray("GET") << "https://127.0.0.1:1/" << QByteArray("X-A")
                                          << QByteArray("1\r\nX-B: 2");
        QTest::newRow("bad header name") << QByteArray("GET") << "https://127.0.0.1:1/" << QByteArray("X A") << QByteArray("1");
        // The writer itself states how the body is framed; a second statement could make the peer
        // look for its end in the wrong place. The lower-case spelling shows that the name is
        // matched without regard to case.
        QTest::newRow("framing header") << QByteArray("GET") << "https://127.0.0.1:1/" << QByteArray("transfer-encoding")
                                        << QByteArray("chunked");
        // Host comes from the URL, so one from the caller would be a second and contradict it.
        QTest::newRow("own Host") << QByteArray("GET") << "https://127.0.0.1:1/" << QByteArray("Host") << QByteArray("x");
    }

    void refusesWhatCannotBeSent() {
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(QByteArray, headerName);
        QFETCH(QByteArray, headerValue);
        PeerRequest request{.method = method, .url = QUrl(url)};
        // Rows without a header name are about the method or the URL alone.
        if (!headerName.isEmpty()) request.headers.add(headerName, headerValue);
        try {
            writeHttpRequest(request);
            // The checks are all in the catch block, so without this line a request that was
            // wrongly written would pass unnoticed.
            QFAIL("the request was written");
        } catch (const PeerRequestFailure& failure) {
            QCOMPARE(failure.kind(), PeerRequestFailure::Kind::Other);
            QVERIFY(!failure.message().isEmpty());
        }
    }
};

PLOVAXEN_TEST(TestHttpRequestWriter)
#include "tst_http_request_writer.moc"
