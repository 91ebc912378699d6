/*
 * Checks how a failed request to a peer becomes a short reason code and a line of text. One table
 * feeds a single test: each row goes through failure(), and the resulting error is handed to both
 * requestErrorCode() and describeRequestError(). Together the rows pin down an order of
 * precedence: a textual code in the reply first, then the wording of its message, then the HTTP
 * status, with request-failed as what remains. A second test covers exceptions of other types,
 * whose text is shown without a prefix.
 */
#include "TestMain.h"
#include "net/client/RemoteCommandErrors.h"
#include "net/client/RequestErrors.h"
#include "net/http/client/PeerResponse.h"

#include <QtTest>

#include <stdexcept>

using namespace plovaxen;
using Kind = PeerRequestFailure::Kind;

// Qt Test keeps table values by meta-type, so the Kind column relies on this declaration. The
// macro specialises a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(PeerRequestFailure::Kind)

namespace {

// A failure as the HTTP client reports it: a status of -1 means no reply arrived.
PeerRequestFailure failure(Kind kind, int status, const QByteArray& body) {
    if (status < 0)
        return PeerRequestFailure(kind, QStringLiteral("No TLS connection to 10.0.0.7:41286 within 2000 ms"));
    // Once a status is given the kind argument is ignored: a failure with a reply is a BadStatus
    // whatever the row says.
    return PeerRequestFailure(Kind::BadStatus, QStringLiteral("the peer answered %1").arg(status),
                              PeerRequestFailure::Reply{status, decodeReplyBody(body)});
}

}  // namespace

class TestRequestErrors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test ties this slot to the test of the same name through the _data suffix. Values are
    // streamed in the order of the columns, and the column names must match those in the QFETCH
    // calls.
    void failuresGetTheirReasonAndText_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");

        // Has to stay equal to the literal in failure(), because without a reply the text is
        // expected back unchanged, with no bracketed status in front.
        const QString noReply = QStringLiteral("No TLS connection to 10.0.0.7:41286 within 2000 ms");
        QTest::newRow("connect time-out") << Kind::ConnectTimeout << -1 << QByteArray() << "network-error" << noReply;
        QTest::newRow("send time-out") << Kind::SendTimeout << -1 << QByteArray() << "network-error" << noReply;
        QTest::newRow("receive time-out") << Kind::ReceiveTimeout << -1 << QByteArray() << "network-error" << noReply;
        QTest::newRow("connection error") << Kind::ConnectionError << -1 << QByteArray() << "network-error" << noReply;
        // Cancelling, like the Other kind below, is not blamed on the network, so both get the
        // general code although they also come without a reply.
        QTest::newRow("cancelled") << Kind::Cancelled << -1 << QByteArray() << "request-failed" << noReply;
        QTest::newRow("refused certificate") << Kind::Other << -1 << QByteArray() << "request-failed" << noReply;

        // The peer's code wins over every message rule.
        QTest::newRow("code") << Kind::BadStatus << 500
                              << QByteArray(R"({"message":"mediaPlayPause failed","code":"nativeMediaFailed"})")
                              << "nativeMediaFailed" << "[500/nativeMediaFailed] mediaPlayPause failed";
        // Status 400 alone would give bad-request, as the row named 400 shows, so this code can
        // only come from the message.
        QTest::newRow("malformed") << Kind::BadStatus << 400 << QByteArray(R"({"message":"Request body malformed"})")
                                   << "malformed" << "[400] Request body malformed";
        QTest::newRow("mismatch") << Kind::BadStatus << 400 << QByteArray(R"({"message":"Media action mismatch"})")
                                  << "action-mismatch" << "[400] Media action mismatch";
        // The message outranks the status here: a 403 without a telling message means
        // no-permission, yet this one yields unpaired.
        QTest::newRow("unpaired message") << Kind::BadStatus << 403 << QByteArray(R"({"message":"Unpaired devices"})")
                                          << "unpaired" << "[403] Unpaired devices";
        QTest::newRow("url") << Kind::BadStatus << 400
                             << QByteArray(R"({"message":"Only http/https URLs are allowed"})") << "invalid-url"
                             << "[400] Only http/https URLs are allowed";
        // A 404 has no code of its own, see the unknown action row, so the message supplies
        // invalid-file.
        QTest::newRow("file") << Kind::BadStatus << 404 << QByteArray(R"({"message":"File not available"})")
                              << "invalid-file" << "[404] File not available";
        QTest::newRow("permission") << Kind::BadStatus << 403
                                    << QByteArray(R"({"message":"No permission to control the volume"})")
                                    << "no-permission" << "[403] No permission to control the volume";
        QTest::newRow("too many") << Kind::BadStatus << 400 << QByteArray(R"({"message":"Too many requests"})")
                                  << "rate-limit" << "[400] Too many requests";
        // The telling words sit in the middle of the sentence, so comparing the whole message or
        // only its end would not be enough.
        QTest::newRow("not supported") << Kind::BadStatus << 400
                                       << QByteArray(R"({"message":"Full screen is not supported here"})")
                                       << "unsupported" << "[400] Full screen is not supported here";
        QTest::newRow("ends in failed") << Kind::BadStatus << 400 << QByteArray(R"({"message":"Opening failed"})")
                                        << "server-error" << "[400] Opening failed";
        // No message rule: the status decides.
        QTest::newRow("400") << Kind::BadStatus << 400 << QByteArray(R"({"message":"Bad"})") << "bad-request"
                             << "[400] Bad";
        // Without a message member the body itself is shown, here the two braces, and the status
        // picks the code.
        QTest::newRow("401") << Kind::BadStatus << 401 << QByteArray("{}") << "unpaired" << "[401] {}";
        // A body that is not JSON is shown as it came and does not disturb the choice by status.
        QTest::newRow("403 text body") << Kind::BadStatus << 403 << QByteArray("Forbidden") << "no-permission"
                                       << "[403] Forbidden";
        QTest::newRow("429") << Kind::BadStatus << 429 << QByteArray("{}") << "rate-limit" << "[429] {}";
        QTest::newRow("500") << Kind::BadStatus << 500 << QByteArray("{}") << "server-error" << "[500] {}";
        QTest::newRow("501") << Kind::BadStatus << 501 << QByteArray("{}") << "unsupported" << "[501] {}";
        // Neither the message nor status 404 matches a rule, which leaves request-failed.
        QTest::newRow("unknown action") << Kind::BadStatus << 404 << QByteArray(R"({"message":"Unknown media action"})")
                                        << "request-failed" << "[404] Unknown media action";
        // Members of other kinds are shown but decide nothing.
        QTest::newRow("code not text") << Kind::BadStatus << 418 << QByteArray(R"({"message":"m","code":5})")
                                       << "request-failed" << "[418] m";
        // The array contains the words Too many, but only a textual message is matched, so the
        // result is bad-request and not rate-limit. The text shows the array as JSON.
        QTest::newRow("message not text") << Kind::BadStatus << 400 << QByteArray(R"({"message":["Too many"]})")
                                          << "bad-request" << R"([400] ["Too many"])";
        // With nothing to show, the text ends at the bracket without a trailing space. The code
        // also shows that 502 is not treated like 500.
        QTest::newRow("empty body") << Kind::BadStatus << 502 << QByteArray() << "request-failed" << "[502]";
    }

    void failuresGetTheirReasonAndText() {
        QFETCH(Kind, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, text);
        // The same error object serves both functions, so a row fixes code and text for one and
        // the same failure.
        const auto error = failure(kind, status, body);
        QCOMPARE(requestErrorCode(error), code);
        QCOMPARE(describeRequestError(error), text);
    }

    void otherErrorsShowTheirOwnText() {
        // The text is the exception's own message, quotes included, with no status or code added.
        QCOMPARE(describeRequestError(std::runtime_error("RegisterDto: missing required key \"alias\"")),
                 QStringLiteral("RegisterDto: missing required key \"alias\""));
        QCOMPARE(describeRequestError(RemoteCommandError(QStringLiteral("Devices are not paired"))),
                 QStringLiteral("Devices are not paired"));
    }
};

// A Q_OBJECT class defined in a source file needs its moc output included after the class, under a
// name that follows this file's name.
PLOVAXEN_TEST(TestRequestErrors)
#include "tst_request_errors.moc"
