/*
 * Exercises method calls end to end inside one process, with a LocalBinaryMessenger carrying the
 * bytes between a MethodChannel and the handler set for the same channel name. A call is encoded,
 * delivered later from the event loop, answered through a MethodResponse and decoded back into a
 * MethodResult or an exception. The tests therefore have to run the event loop, through run() or
 * the QTRY macros, before they look at a reply. Some go below the method layer and exchange raw
 * bytes to reach the error paths.
 */
#include "MetaTypes.h"
#include "TestMain.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/channel/MethodCallHandler.h"
#include "core/channel/MethodChannel.h"

#include "TaskOutcome.h"

#include <QCoro/QCoroTask>
#include <QtTest>

#include <memory>

using namespace plovaxen;

namespace {

const QString kChannel = QStringLiteral("test.channel");

// Blocks the test until the task has ended and gives its value; an exception from the task comes
// out here, which the checks for thrown errors rely on.
template <typename T>
T run(QCoro::Task<T> task) {
    return testing::waitForTask(std::move(task));
}

}  // namespace

class TestMethodChannel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row for each kind of reply, plus an error that has details but no message, so that an
    // absent message is seen to stay absent.
    void repliesArriveAsTheHostGaveThem_data() {
        QTest::addColumn<MethodResult>("answer");
        QTest::newRow("success") << MethodResult::success(QVariantList{1, QString("two")});
        QTest::newRow("error") << MethodResult::error("badArguments", QString("openFile requires a non-empty path"));
        QTest::newRow("error without message") << MethodResult::error("windowsApiError", std::nullopt, 3);
        QTest::newRow("not implemented") << MethodResult::notImplemented();
    }
    void repliesArriveAsTheHostGaveThem() {
        QFETCH(MethodResult, answer);
        LocalBinaryMessenger messenger;
        MethodCall received;
        // The handler replays the row's answer through the matching MethodResponse method, so what
        // is compared below has passed through encoding and decoding.
        setMethodCallHandler(messenger, kChannel, [&](const MethodCall& call, MethodResponse response) {
            received = call;
            switch (answer.kind) {
            case MethodResult::Kind::Success:
                response.success(answer.value);
                break;
            case MethodResult::Kind::Error:
                response.error(answer.errorCode, answer.errorMessage, answer.errorDetails);
                break;
            case MethodResult::Kind::NotImplemented:
                response.notImplemented();
                break;
            }
        });
        MethodChannel channel(messenger, kChannel);
        const QVariantMap arguments{{"path", "/x"}};
        QCOMPARE(run(channel.invokeMethod("m", arguments)), answer);
        // This has to come before the second call, which reaches the same handler without
        // arguments and overwrites `received`.
        QCOMPARE(received, (MethodCall{"m", arguments}));

        // The throwing form turns each kind of reply into its value or its error.
        try {
            // invokeMethod returns all three kinds as a MethodResult, while call returns the bare
            // value and throws for the other two. Each branch checks that the row really was of
            // the kind it stands for.
            const QVariant value = run(channel.call("m"));
            QVERIFY(answer.isSuccess());
            QCOMPARE(value, answer.value);
        } catch (const PlatformChannelError& error) {
            QCOMPARE(answer.kind, MethodResult::Kind::Error);
            QCOMPARE(error.method(), QString("m"));
            QCOMPARE(error.code(), answer.errorCode);
            QCOMPARE(error.message(), answer.errorMessage);
            QCOMPARE(error.details(), answer.errorDetails);
        } catch (const MissingPluginError& error) {
            QCOMPARE(answer.kind, MethodResult::Kind::NotImplemented);
            QCOMPARE(error.method(), QString("m"));
            QCOMPARE(error.channel(), kChannel);
        }
    }

    // Walks one channel through no handler, a handler and a handler taken away again; the same
    // MethodChannel object sees each change, so it holds no earlier answer.
    void channelWithoutHandlerIsNotImplemented() {
        LocalBinaryMessenger messenger;
        MethodChannel channel(messenger, kChannel);
        QCOMPARE(run(channel.invokeMethod("m")), MethodResult::notImplemented());
        setMethodCallHandler(messenger, kChannel, [](const MethodCall&, MethodResponse r) { r.success(true); });
        QCOMPARE(run(channel.invokeMethod("m")), MethodResult::success(true));
        // An empty function removes the handler, which puts the channel back to "not implemented".
        setMethodCallHandler(messenger, kChannel, {});
        QVERIFY_THROWS_EXCEPTION(MissingPluginError, run(channel.call("m")));
    }

    // A sender can rely on its own code after send() running before the handler does. The count is
    // still 0 right after send(), and only the event loop run by QTRY_COMPARE brings it to 1.
    void deliveryNeverRunsInsideSend() {
        LocalBinaryMessenger messenger;
        int handled = 0;
        messenger.setMessageHandler(kChannel, [&](const QByteArray&, BinaryMessenger::Reply reply) {
            ++handled;
            reply("r");
        });
        QByteArray replied;
        messenger.send(kChannel, "m", [&](const QByteArray& bytes) { replied = bytes; });
        QCOMPARE(handled, 0);
        QTRY_COMPARE(replied, QByteArray("r"));
        QCOMPARE(handled, 1);
    }

    void lateAnswersReachTheirOwnCalls() {
        LocalBinaryMessenger messenger;
        // Moving the responses out of the handler keeps them unanswered after it returns; one
        // destroyed there would be answered with an error instead.
        std::vector<MethodResponse> parked;
        setMethodCallHandler(messenger, kChannel,
                             [&](const MethodCall&, MethodResponse response) { parked.push_back(std::move(response)); });
        // The channel object may go away while its calls are in flight.
        auto channel = std::make_unique<MethodChannel>(messenger, kChannel);
        // Both calls start here without being waited for, and are still suspended when the channel
        // is destroyed.
        auto first = channel->invokeMethod("first");
        auto second = channel->invokeMethod("second");
        channel.reset();
        QTRY_COMPARE(parked.size(), size_t(2));
        QCOMPARE(parked[0].method(), QString("first"));
        // Answered in reverse order: were replies matched by arrival, `first` would get 2 and
        // `second` 1.
        parked[1].success(2);
        parked[0].success(1);
        QCOMPARE(run(std::move(second)), MethodResult::success(2));
        QCOMPARE(run(std::move(first)), MethodResult::success(1));
    }

    // A caller gets one reply whatever the handler does: a second answer is ignored, and a
    // response destroyed unanswered, by falling out of scope or by an exception leaving the
    // handler, replies with kUnansweredCode.
    void responseAnswersExactlyOnce() {
        LocalBinaryMessenger messenger;
        MethodChannel channel(messenger, kChannel);
        setMethodCallHandler(messenger, kChannel, [](const MethodCall& call, MethodResponse response) {
            if (call.method == "twice") {
                response.success(1);
                response.success(2);
            } else if (call.method == "throws") {
                throw std::runtime_error("handler bug");
            }
            // "drops": the response goes out of scope unanswered.
        });
        QCOMPARE(run(channel.invokeMethod("twice")), MethodResult::success(1));
        for (const QString method : {"drops", "throws"}) {
            const MethodResult result = run(channel.invokeMethod(method));
            QCOMPARE(result.kind, MethodResult::Kind::Error);
            QCOMPARE(result.errorCode, QString(MethodResponse::kUnansweredCode));
            // The message starts with the method's name, so a log of the error tells which call
            // went unanswered.
            QVERIFY(result.errorMessage->startsWith(method));
        }
    }

    // The codec refuses a QUrl, which comes to light only once the handler has answered. The
    // caller then receives an error naming the type rather than waiting for a reply that cannot be
    // built.
    void unencodableReplyBecomesAnError() {
        LocalBinaryMessenger messenger;
        setMethodCallHandler(messenger, kChannel,
                             [](const MethodCall&, MethodResponse response) { response.success(QUrl("file:///x")); });
        const MethodResult result = run(MethodChannel(messenger, kChannel).invokeMethod("m"));
        QCOMPARE(result.errorCode, QString(MethodResponse::kReplyEncodingCode));
        QVERIFY(result.errorMessage->contains("QUrl"));
    }

    void malformedCallsAndRepliesFailClearly() {
        LocalBinaryMessenger messenger;
        setMethodCallHandler(messenger, kChannel, [](const MethodCall&, MethodResponse r) { r.success(true); });
        QByteArray reply;
        // Sent straight through the messenger, because a MethodChannel would only produce
        // well-formed calls. The reply is raw as well and has to be decoded by hand.
        messenger.send(kChannel, "\x07", [&](const QByteArray& bytes) { reply = bytes; });
        QTRY_VERIFY(!reply.isEmpty());
        const MethodResult refused = decodeMethodResult(reply);
        QCOMPARE(refused.errorCode, QString("malformedCall"));
        QVERIFY(refused.errorMessage->contains("Malformed channel message"));

        // This replaces the method handler with one that returns bytes which are no reply
        // envelope. The caller sees the codec's exception, not a MethodResult of kind Error.
        messenger.setMessageHandler(kChannel, [](const QByteArray&, BinaryMessenger::Reply r) { r("\x05garbage"); });
        QVERIFY_THROWS_EXCEPTION(MessageCodecError, run(MethodChannel(messenger, kChannel).invokeMethod("m")));
        // Arguments the codec cannot carry never leave.
        QVERIFY_THROWS_EXCEPTION(MessageCodecError, run(MethodChannel(messenger, kChannel).invokeMethod("m", QUrl())));
    }
};

PLOVAXEN_TEST(TestMethodChannel)
#include "tst_method_channel.moc"
