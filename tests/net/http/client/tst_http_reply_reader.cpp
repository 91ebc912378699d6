/*
 * Feeds canned byte streams to HttpReplyReader and checks the progress it reports, the response it
 * builds and whether the connection may serve another request. Most cases are rows of one table,
 * which readsReplies() runs with a body limit of 64 bytes. The read() helper stands in for the
 * socket: it passes on the pieces and then, if the row asks for it, the end of the stream. A
 * response is taken after Complete, Failed must come with an error text, and Truncated marks a
 * stream that ended too early.
 */
#include "TestMain.h"
#include "net/http/client/HttpReplyReader.h"

#include <QtTest>

using namespace plovaxen;
using Progress = HttpReplyReader::Progress;

// Lets a Progress value sit in a test table column, which stores its values as QVariant.
Q_DECLARE_METATYPE(HttpReplyReader::Progress)

namespace {

// Feeds `reply` in pieces of `pieceSize` bytes (the whole when 0), also past the end of a
// complete reply, and ends the stream when asked; returns the last progress.
Progress read(HttpReplyReader& reader, const QByteArray& reply, int pieceSize, bool closeAfter) {
    // An empty reply skips the loop, so this starting value is what lets the end of the stream
    // still be signalled for it.
    Progress progress = Progress::NeedMore;
    const int step = pieceSize > 0 ? pieceSize : int(std::max<qsizetype>(reply.size(), 1));
    // Failed ends the feeding, but Complete does not. With pieces of one byte, the row with extra
    // bytes would otherwise stop at the end of the reply and never show them to the reader.
    for (qsizetype offset = 0; offset < reply.size() && progress != Progress::Failed; offset += step) {
        // The last piece is cut to what is left, because sliced() must not reach past the end.
        progress = reader.feed(QByteArrayView(reply).sliced(offset, std::min<qsizetype>(step, reply.size() - offset)));
    }
    // Just a reader that still waits is told of the end; a reply that was complete or had failed
    // before keeps its result.
    if (closeAfter && progress == Progress::NeedMore) progress = reader.finishAtEndOfStream();
    return progress;
}

}  // namespace

class TestHttpReplyReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<Progress>("expected");
        // Status, body and reusable are compared for rows that expect Complete. The other rows
        // fill them with 0, an empty body and false.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reusable");

        QTest::newRow("content-length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"ok\":true}")
                                        << false << false << Progress::Complete << 200 << QByteArray("{\"ok\":true}") << true;
        // The extension after the 4 and the trailer X-T must both be passed over. The chunks of 4
        // and 3 bytes, {"a" and :1}, join to {"a":1}.
        QTest::newRow("chunked with extension and trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=1\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\nX-T: 1\r\n\r\n")
            << false << false << Progress::Complete << 200 << QByteArray("{\"a\":1}") << true;
        // With neither a length nor chunks, only the close marks the end of the body, so this
        // connection cannot be used again.
        QTest::newRow("body until close") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end")
                                          << false << true << Progress::Complete << 200 << QByteArray("until the end") << false;
        // The 100 is not the answer yet. The 204 behind it never has a body, so it is complete at
        // its blank line without a Content-Length.
        QTest::newRow("interim 100 skipped") << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n")
                                             << false << false << Progress::Complete << 204 << QByteArray() << true;
        // The 500 is far over the limit of 64, but in a reply to HEAD it merely describes a body
        // that is not sent, so it must neither be waited for nor refused.
        QTest::newRow("HEAD has no body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n") << true << false
                                          << Progress::Complete << 200 << QByteArray() << true;
        QTest::newRow("error status is a reply") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\n{}")
                                                 << false << false << Progress::Complete << 404 << QByteArray("{}") << true;
        QTest::newRow("connection close") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0\r\n\r\n")
                                          << false << false << Progress::Complete << 200 << QByteArray() << false;
        // No Connection field is needed here: HTTP/1.0 closes after the reply unless told
        // otherwise.
        QTest::newRow("HTTP/1.0 closes") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n") << false << false
                                         << Progress::Complete << 200 << QByteArray() << false;
        // The reply itself is good, but bytes that nobody asked for leave the position in the
        // stream in doubt, so the connection must not be reused.
        QTest::newRow("extra bytes after the reply") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nHTTP/1.1")
                                                     << false << false << Progress::Complete << 200 << QByteArray() << false;
        // One over the limit of 64. No body byte follows, so the refusal has to come from the
        // declared length alone.
        QTest::newRow("declared body over the limit") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n")
                                                      << false << false << Progress::Failed << 0 << QByteArray() << false;
        // The first chunk, hex 40, is 64 bytes and just fills the limit; the single byte after it
        // goes over. The limit thus holds for the sum of the chunks.
        QTest::newRow("chunked body over the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'x') + "\r\n1\r\nx\r\n0\r\n\r\n")
            << false << false << Progress::Failed << 0 << QByteArray() << false;
        // Nothing announces the length here, so the excess can be found just by counting what
        // arrives.
        QTest::newRow("body until close over the limit")
            << QByteArray("HTTP/1.1 200 OK\r\n\r\n" + QByteArray(65, 'x')) << false << true << Progress::Failed << 0
            << QByteArray() << false;
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << false << false << Progress::Failed << 0
                                  << QByteArray() << false;
        // The length matches the body and is within the limit, so the coding is the sole reason to
        // fail.
        QTest::newRow("compressed body not asked for")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\nxx") << false << false
            << Progress::Failed << 0 << QByteArray() << false;
        // Though 101 is a 1xx status like the skipped 100, it ends HTTP on the connection, so no
        // later reply may be awaited.
        QTest::newRow("switching protocols") << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n") << false
                                             << false << Progress::Failed << 0 << QByteArray() << false;
        // Three of ten bytes came. What arrived was valid, so this is Truncated and not Failed.
        QTest::newRow("cut inside the body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc") << false << true
                                             << Progress::Truncated << 0 << QByteArray() << false;
        QTest::newRow("cut inside the header") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << false << true
                                               << Progress::Truncated << 0 << QByteArray() << false;
        QTest::newRow("nothing before the close") << QByteArray() << false << true << Progress::Truncated << 0
                                                  << QByteArray() << false;
    }

    void readsReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, head);
        QFETCH(bool, closeAfter);
        QFETCH(Progress, expected);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, reusable);

        // Whole, and one byte at a time: a reply split anywhere reads the same.
        for (const int pieceSize : {0, 1}) {
            // A new reader for each pass keeps the state of the first from helping the second. The
            // table's sizes of 64 and 65 are built around this limit.
            HttpReplyReader reader(64, head);
            QCOMPARE(read(reader, reply, pieceSize, closeAfter), expected);
            if (expected == Progress::Failed) QVERIFY(!reader.error().isEmpty());
            if (expected != Progress::Complete) continue;
            QCOMPARE(reader.allowsReuse(), reusable);
            const auto response = reader.takeResponse();
            QCOMPARE(response.status, status);
            QCOMPARE(response.body, body);
        }
    }

    void keepsHeadersInOrder() {
        HttpReplyReader reader(1024, false);
        QCOMPARE(reader.feed("HTTP/1.1 201 Created\r\nX-One: 1\r\ncontent-type: application/json\r\nContent-Length: 0\r\n\r\n"),
                 Progress::Complete);
        const auto response = reader.takeResponse();
        QCOMPARE(response.reason, QByteArray("Created"));
        QCOMPARE(response.headers.fields().size(), 3);
        QCOMPARE(response.headers.fields()[0], (HttpHeaders::Field{"X-One", "1"}));
        // The reply spells this name in lower case, so the lookup has to ignore case.
        QCOMPARE(response.headers.value("Content-Type"), std::optional<QByteArray>("application/json"));
        QCOMPARE(response.headers.value("Location"), std::nullopt);
    }

    void limitsTheHeader() {
        HttpReplyReader reader(1024, false);
        // The value alone is as long as the limit, so together with the status line and the field
        // name the header is certain to exceed it.
        const auto reply = "HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(HttpReplyReader::kHeaderLimit, 'x') + "\r\n\r\n";
        QCOMPARE(reader.feed(reply), Progress::Failed);
        QVERIFY(reader.error().contains(u"header"));
    }
};

PLOVAXEN_TEST(TestHttpReplyReader)
#include "tst_http_reply_reader.moc"
