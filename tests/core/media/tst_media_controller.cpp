/*
 * Checks the media calls to the host, from the method name sent to the value or exception that
 * comes back. A LocalBinaryMessenger carries each call to a FakeHost, which either answers at once
 * from a table or parks the response for the test to answer later. A FakeClock stands in for time,
 * so the timeouts run without waiting. Failures are folded into a comparable Failure, which lets
 * one table mix successes and exceptions. The last test leaves the channel aside and checks which
 * addresses reach the desktop's URL launcher.
 */
#include "MetaTypes.h"
#include "TestMain.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/channel/MethodCallHandler.h"
#include "core/media/MediaController.h"
#include "core/records/RecordDecodeError.h"

#include "FakeClock.h"
#include "MediaStatePrinting.h"
#include "TaskOutcome.h"

#include <boost/json.hpp>

#include <QDesktopServices>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

// Spelled out here rather than taken from the header, so a typo there cannot hide.
const QString kHostChannel = QStringLiteral("plovaxen.velmor/windows");

// What a call ended with, in a form a table can hold.
struct Failure {
    QString kind;  // empty: the call succeeded
    QString code;
    QString message;

    // QCOMPARE needs the equality; it covers all three fields, so a right code with a wrong
    // message still fails.
    bool operator==(const Failure&) const = default;
};

// QTest finds this overload through the namespace of Failure, so the two must stay together. The
// comparison macro frees the returned buffer, which is why it comes from QTest::toString.
char* toString(const Failure& failure) {
    return QTest::toString(failure.kind + QStringLiteral(" [") + failure.code + QStringLiteral("] ") + failure.message);
}

const Failure kNoFailure{};

Failure mediaFailure(const QString& code, const QString& message) {
    return {QStringLiteral("MediaControlException"), code, message};
}

// The missing method's name takes the place of the message, as the exception carries a method and
// no code.
Failure missingHandler(const QString& method) { return {QStringLiteral("MissingPluginError"), {}, method}; }

Failure decodeFailure(const QString& message) { return {QStringLiteral("RecordDecodeError"), {}, message}; }

// Gives a task of whatever result type, void included, a plain bool result, so that helpers which
// store or return a value can run it. The original result is dropped, and an exception passes
// through to whoever awaits.
template <typename T>
QCoro::Task<bool> finished(QCoro::Task<T> task) {
    // The task is a by-value parameter and so lives in this coroutine's own frame until it has
    // finished.
    co_await std::move(task);
    co_return true;
}

// Runs the task to its end and turns the four expected exception types into a Failure. An
// exception of another type is not caught here and leaves the function.
template <typename T>
Failure failureOf(QCoro::Task<T> task) {
    try {
        testing::waitForTask(finished(std::move(task)));
        // Reached only when nothing was thrown, whatever the task returned.
        return kNoFailure;
    } catch (const MediaControlException& error) {
        return mediaFailure(error.code(), error.message());
    } catch (const UnsupportedMediaOperation& error) {
        return {QStringLiteral("UnsupportedMediaOperation"), {}, QString::fromUtf8(error.what())};
    } catch (const MissingPluginError& error) {
        return missingHandler(error.method());
    } catch (const RecordDecodeError& error) {
        return decodeFailure(QString::fromUtf8(error.what()));
    }
}

// Plays a stored result back through the real response object, so the reply takes the same way to
// the caller as one from a real handler. The result stays untouched and can serve several calls.
void answer(MethodResponse& response, const MethodResult& result) {
    switch (result.kind) {
    case MethodResult::Kind::Success:
        response.success(result.value);
        break;
    case MethodResult::Kind::Error:
        response.error(result.errorCode, result.errorMessage, result.errorDetails);
        break;
    // The caller sees this as a MissingPluginError, just as if nobody listened on the channel.
    case MethodResult::Kind::NotImplemented:
        response.notImplemented();
        break;
    }
}

// The host's end of the channel: answers the methods it was given an answer for, and parks
// every other call until the test answers it.
class FakeHost {
public:
    // The handler captures this, so the host must stay at its address for as long as calls can
    // arrive.
    explicit FakeHost(BinaryMessenger& messenger) {
        setMethodCallHandler(messenger, kHostChannel, [this](const MethodCall& call, MethodResponse response) {
            // Recorded before the answer is chosen, so parked calls appear in the list too.
            calls.push_back(call);
            if (const auto found = answers.find(call.method); found != answers.end())
                answer(response, found->second);
            else
                parked.push_back(std::move(response));
        });
    }

    // Keyed by method name. Fill it before the call is made, since the lookup happens on arrival.
    std::map<QString, MethodResult> answers;
    QList<MethodCall> calls;
    // A response kept here leaves its caller waiting, which is what the timeout tests rely on.
    // Entries stand in order of arrival.
    std::vector<MethodResponse> parked;
};

// Milliseconds since the epoch, the unit that MediaState keeps in ts.
qint64 wallMs(const Clock& clock) { return clock.wallNow().toMSecsSinceEpoch(); }

MediaState stateOf(MediaPlaybackState playback, std::optional<bool> muted, std::optional<double> volume, qint64 ts) {
    return MediaState{playback, muted, volume, ts};
}

// Stands in for the desktop's browser launcher.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Must remain a slot taking one QUrl: QDesktopServices calls it by the name "open" given at
    // registration.
    void open(const QUrl& url) { opened.push_back(url); }
};

}  // namespace

// Lets Failure be a test table column. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Failure)

class TestMediaController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty method marks an action that has no host method and must fail before a call is sent.
    void nativeActionsCallTheirHostMethod_data() {
        QTest::addColumn<MediaAction>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<Failure>("failure");
        const auto row = [](const char* name, MediaAction action, const char* method) {
            QTest::newRow(name) << action << QString(method) << kNoFailure;
        };
        row("previous", MediaAction::previous, "mediaPrevious");
        row("playPause", MediaAction::playPause, "mediaPlayPause");
        row("next", MediaAction::next, "mediaNext");
        row("volumeDown", MediaAction::volumeDown, "mediaVolumeDown");
        row("mute", MediaAction::mute, "mediaMute");
        row("volumeUp", MediaAction::volumeUp, "mediaVolumeUp");
        row("fullScreen", MediaAction::fullScreen, "toggleFullScreen");
        const QString unsupported = QStringLiteral("UnsupportedMediaOperation");
        QTest::newRow("openUrl") << MediaAction::openUrl << QString()
                                 << Failure{unsupported, {}, "open-url is not a native action"};
        QTest::newRow("openFile") << MediaAction::openFile << QString()
                                  << Failure{unsupported, {}, "open-file is not a native action"};
    }
    void nativeActionsCallTheirHostMethod() {
        QFETCH(MediaAction, action);
        QFETCH(QString, method);
        QFETCH(Failure, failure);
        testing::FakeClock clock;
        LocalBinaryMessenger messenger;
        FakeHost host(messenger);
        // Only the expected method gets an answer; a call under another name would be parked
        // instead of succeeding by accident.
        if (!method.isEmpty()) host.answers[method] = MethodResult::success(true);
        const MediaController controller(messenger, clock);

        // failureOf returns once the call has ended, so the host's list is complete when it is
        // compared below.
        QCOMPARE(failureOf(controller.performNativeAction(action)), failure);
        // The mapping is checked on its own as well; an empty optional becomes the empty string
        // that the table uses.
        QCOMPARE(nativeMediaMethod(action).value_or(QString()), method);
        // The methods take no argument; actions without a host method never reach the host.
        const QList<MethodCall> expected =
            method.isEmpty() ? QList<MethodCall>{} : QList<MethodCall>{MethodCall{method, QVariant()}};
        // Comparing the whole list also catches a call that was sent twice.
        QCOMPARE(host.calls, expected);
    }

    void onlyTrueIsSuccess_data() {
        QTest::addColumn<MediaAction>("action");
        QTest::addColumn<MethodResult>("reply");
        QTest::addColumn<Failure>("failure");
        // With no message from the host, the text is built from the method name, as "mediaMute
        // failed".
        const Failure muteFailed = mediaFailure("nativeMediaFailed", "mediaMute failed");
        QTest::newRow("true") << MediaAction::mute << MethodResult::success(true) << kNoFailure;
        QTest::newRow("false") << MediaAction::mute << MethodResult::success(false) << muteFailed;
        QTest::newRow("null") << MediaAction::mute << MethodResult::success() << muteFailed;
        // QVariant would convert both the number 1 and the text "true" to true, so these two rows
        // show that the type is checked, not just the converted value.
        QTest::newRow("the number 1") << MediaAction::mute << MethodResult::success(1) << muteFailed;
        QTest::newRow("the text true") << MediaAction::mute << MethodResult::success("true") << muteFailed;
        QTest::newRow("host error with message")
            << MediaAction::playPause
            << MethodResult::error("windowsApiError", QString("SendInput failed: Windows error 5"))
            << mediaFailure("windowsApiError", "SendInput failed: Windows error 5");
        QTest::newRow("host error without message") << MediaAction::next << MethodResult::error("windowsApiError")
                                                    << mediaFailure("windowsApiError", "mediaNext failed");
        // An empty message counts as none and gets the same fallback text as the row above.
        QTest::newRow("host error with empty message")
            << MediaAction::volumeUp << MethodResult::error("windowsApiError", QString())
            << mediaFailure("windowsApiError", "mediaVolumeUp failed");
        // The reply spells the code out while the expectation uses the constant, so the row also
        // pins the constant's value.
        QTest::newRow("accessibility refused")
            << MediaAction::fullScreen
            << MethodResult::error("accessibilityNotPermitted", QString("Allow Plovaxen to control the computer"))
            << mediaFailure(MediaControlException::kAccessibilityNotPermittedCode,
                            "Allow Plovaxen to control the computer");
        QTest::newRow("not implemented") << MediaAction::fullScreen << MethodResult::notImplemented()
                                         << missingHandler("toggleFullScreen");
    }
    void onlyTrueIsSuccess() {
        QFETCH(MediaAction, action);
        QFETCH(MethodResult, reply);
        QFETCH(Failure, failure);
        testing::FakeClock clock;
        LocalBinaryMessenger messenger;
        FakeHost host(messenger);
        // Dereferencing is allowed because the table holds only actions with a host method;
        // openUrl or openFile would give an empty optional here.
        host.answers[*nativeMediaMethod(action)] = reply;
        QCOMPARE(failureOf(MediaController(messenger, clock).performNativeAction(action)), failure);
    }

    // A field of the wrong kind costs only that field: the playback state falls back to unknown,
    // the muted flag and the volume become absent, and the timestamp becomes the current time.
    void mediaStateIsReadLeniently_data() {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<MediaState>("expected");  // ts 0 stands for "now"
        QTest::addColumn<QString>("json");         // checked when given
        const qlonglong reading = 1740823200123;
        QTest::newRow("full reading") << QVariant(QVariantMap{{"playbackState", "playing"},
                                                              {"systemMuted", false},
                                                              {"systemVolume", 0.25},
                                                              {"ts", reading}})
                                      << stateOf(MediaPlaybackState::playing, false, 0.25, reading) << QString();
        // State names are case-sensitive, so "Playing" is unknown, and the text "true" is no bool.
        // The integer 1 is still a number and reads as volume 1.0.
        QTest::newRow("wrong kinds read as unknown or absent")
            << QVariant(QVariantMap{{"playbackState", "Playing"}, {"systemMuted", "true"}, {"systemVolume", 1}})
            << stateOf(MediaPlaybackState::unknown, std::nullopt, 1.0, 0) << QString();
        // Absent values are left out of the JSON altogether instead of appearing as null.
        QTest::newRow("paused at ts 5") << QVariant(QVariantMap{{"playbackState", "paused"}, {"ts", 5}})
                                        << stateOf(MediaPlaybackState::paused, std::nullopt, std::nullopt, 5)
                                        << QString(R"({"playbackState":"paused","ts":5})");
        // 5.0 is a double, and even a whole one is not taken as a timestamp, so the current time
        // replaces it.
        QTest::newRow("ts that is no integer")
            << QVariant(QVariantMap{{"playbackState", "stopped"}, {"systemMuted", true}, {"ts", 5.0}})
            << stateOf(MediaPlaybackState::stopped, true, std::nullopt, 0) << QString();
        QTest::newRow("ts as text") << QVariant(QVariantMap{{"ts", "5"}})
                                    << stateOf(MediaPlaybackState::unknown, std::nullopt, std::nullopt, 0) << QString();
        QTest::newRow("nested values are ignored")
            << QVariant(
                   QVariantMap{{"playbackState", QVariantList{"playing"}}, {"systemVolume", QVariantMap{{"v", 1}}}})
            << stateOf(MediaPlaybackState::unknown, std::nullopt, std::nullopt, 0) << QString();
    }
    void mediaStateIsReadLeniently() {
        QFETCH(QVariant, reply);
        QFETCH(MediaState, expected);
        QFETCH(QString, json);
        testing::FakeClock clock;
        // Moves the clock off its starting point, so that a timestamp taken from the start time
        // would not match "now".
        clock.advance(1234ms);
        LocalBinaryMessenger messenger;
        FakeHost host(messenger);
        host.answers["getMediaState"] = MethodResult::success(reply);
        // Replaces the table's placeholder 0. This works because the fake clock stands still
        // between here and the reading.
        if (expected.ts == 0) expected.ts = wallMs(clock);

        const MediaState state = testing::waitForTask(MediaController(messenger, clock).readMediaState());
        QCOMPARE(state, expected);
        QCOMPARE(host.calls, (QList<MethodCall>{MethodCall{"getMediaState", QVariant()}}));
        if (!json.isEmpty()) QCOMPARE(QString::fromStdString(boost::json::serialize(toJson(state))), json);
    }

    // The leniency ends at the outer value: a reply that is not a map is a decode error and not an
    // unknown state, and host errors are passed on.
    void mediaStateFailures_data() {
        QTest::addColumn<MethodResult>("reply");
        QTest::addColumn<Failure>("failure");
        const Failure notAnObject = decodeFailure("Media state must be a JSON object");
        QTest::newRow("null") << MethodResult::success() << notAnObject;
        QTest::newRow("list") << MethodResult::success(QVariantList{"playing"}) << notAnObject;
        QTest::newRow("text") << MethodResult::success("playing") << notAnObject;
        QTest::newRow("host error with message")
            << MethodResult::error("windowDestroyed", QString("Window destroyed before media state was available"))
            << mediaFailure("windowDestroyed", "Window destroyed before media state was available");
        QTest::newRow("host error without message")
            << MethodResult::error("windowDestroyed") << mediaFailure("windowDestroyed", "getMediaState failed");
        QTest::newRow("not implemented") << MethodResult::notImplemented() << missingHandler("getMediaState");
    }
    void mediaStateFailures() {
        QFETCH(MethodResult, reply);
        QFETCH(Failure, failure);
        testing::FakeClock clock;
        LocalBinaryMessenger messenger;
        FakeHost host(messenger);
        host.answers["getMediaState"] = reply;
        QCOMPARE(failureOf(MediaController(messenger, clock).readMediaState()), failure);
    }

    // The limit itself counts as too late: 1999 ms still delivers the reading, 2000 ms does not. A
    // delay of -1 means that the host stays silent.
    void mediaStateWaitsTwoSecondsAtMost_data() {
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<bool>("answerCounts");
        QTest::newRow("answered in time") << 1999 << true;
        QTest::newRow("answered at the limit") << 2000 << false;
        QTest::newRow("answered late") << 6000 << false;
        QTest::newRow("never answered") << -1 << false;
    }
    void mediaStateWaitsTwoSecondsAtMost() {
        QFETCH(int, answerAfterMs);
        QFETCH(bool, answerCounts);
        testing::FakeClock clock;
        LocalBinaryMessenger messenger;
        FakeHost host(messenger);
        // Taken before the call starts, since the timeout is measured from there.
        const qint64 startedAt = wallMs(clock);
        // Starts the call without waiting for it. The temporary controller is gone after this
        // statement, so the pending call must not depend on it.
        auto outcome = testing::startTask(MediaController(messenger, clock).readMediaState());
        // Waits until the call has reached the host; without this, parked.front() below could be
        // read from an empty vector.
        QTRY_COMPARE(host.parked.size(), size_t(1));

        const QVariantMap reading{
            {"playbackState", "playing"}, {"systemMuted", true}, {"systemVolume", 0.5}, {"ts", 7}};
        if (answerAfterMs >= 0) {
            // Time moves first and the answer follows, so at 2000 ms the timeout has already fired
            // when the reply arrives, and the reply must change nothing.
            clock.advance(Millis(answerAfterMs));
            host.parked.front().success(reading);
        } else {
            clock.advance(10s);
        }
        QTRY_VERIFY(outcome->done);
        // Running out of time is not a failure: the caller gets an unknown state with no muted
        // flag or volume.
        QVERIFY(!outcome->error);
        // The fallback carries the moment the timeout fired. Even when the clock jumps by 10 s,
        // the expected ts is the start plus 2000 ms, not plus 10000.
        const MediaState expected = answerCounts ? stateOf(MediaPlaybackState::playing, true, 0.5, 7)
                                                 : stateOf(MediaPlaybackState::unknown, std::nullopt, std::nullopt,
                                                           startedAt + MediaController::kMediaStateTimeout.count());
        QCOMPARE(*outcome->value, expected);
    }

    void callsOutliveTheController() {
        testing::FakeClock clock;
        LocalBinaryMessenger messenger;
        FakeHost host(messenger);
        auto controller = std::make_unique<MediaController>(messenger, clock);
        auto state = testing::startTask(controller->readMediaState());
        // The action's own result does not matter here, so finished supplies a value for the
        // outcome to hold.
        auto action = testing::startTask(finished(controller->performNativeAction(MediaAction::playPause)));
        // Destroys the controller while both calls are unanswered; they may use the messenger and
        // the clock, which live on, but not the controller.
        controller.reset();
        QTRY_COMPARE(host.parked.size(), size_t(2));
        // Each response is answered by its method name, so the test does not depend on which call
        // arrived first.
        for (auto& response : host.parked)
            response.success(response.method() == "getMediaState" ? QVariant(QVariantMap{{"ts", 9}}) : QVariant(true));
        QTRY_VERIFY(state->done && action->done);
        QCOMPARE(state->value->ts, 9);
        QVERIFY(!action->error);
    }

    void hostWithoutHandlerPassesThrough() {
        // Nobody listens on the channel at all: every operation lets the channel's error through.
        testing::FakeClock clock;
        // No FakeHost is created, so no handler is registered on this messenger.
        LocalBinaryMessenger messenger;
        const MediaController controller(messenger, clock);
        QCOMPARE(failureOf(controller.performNativeAction(MediaAction::volumeDown)), missingHandler("mediaVolumeDown"));
        QCOMPARE(failureOf(controller.readMediaState()), missingHandler("getMediaState"));
        // A missing handler raises an error even for openFile, which otherwise turns an error
        // reply from the host into false.
        QCOMPARE(failureOf(openFileOnHost(messenger, clock, "/tmp/a.mp3")), missingHandler("openFile"));
        // The method name is passed on unchecked and comes back in the error, even though no
        // MediaAction maps to "mediaSeek".
        QCOMPARE(failureOf(invokeHostMediaMethod(messenger, "mediaSeek")), missingHandler("mediaSeek"));
    }

    // Only a real bool true counts as opened. An error reply gives false as well, with or without
    // a message, and does not throw.
    void openFileIsTrueOnlyForTrue_data() {
        QTest::addColumn<MethodResult>("reply");
        QTest::addColumn<bool>("opened");
        QTest::newRow("true") << MethodResult::success(true) << true;
        QTest::newRow("false") << MethodResult::success(false) << false;
        QTest::newRow("null") << MethodResult::success() << false;
        QTest::newRow("text") << MethodResult::success("true") << false;
        QTest::newRow("bad arguments") << MethodResult::error("badArguments",
                                                              QString("openFile requires a non-empty path"))
                                       << false;
        QTest::newRow("error without message") << MethodResult::error("shellFailed") << false;
    }
    void openFileIsTrueOnlyForTrue() {
        QFETCH(MethodResult, reply);
        QFETCH(bool, opened);
        testing::FakeClock clock;
        LocalBinaryMessenger messenger;
        FakeHost host(messenger);
        host.answers["openFile"] = reply;
        // Spaces, an umlaut and a dash must reach the host unchanged, with no escaping or URL
        // encoding.
        const QString path = QStringLiteral("/home/ana/Music/Ünter den Linden – live.flac");
        QCOMPARE(testing::waitForTask(openFileOnHost(messenger, clock, path)), opened);
        QCOMPARE(host.calls, (QList<MethodCall>{MethodCall{"openFile", QVariantMap{{"path", path}}}}));
    }

    // As with the media state, the limit itself is too late: 4900 ms counts, 5000 ms does not.
    void openFileGivesUpAfterFiveSeconds_data() {
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<bool>("opened");
        QTest::newRow("answered at 4.9 s") << 4900 << true;
        QTest::newRow("answered at 5 s") << 5000 << false;
        QTest::newRow("answered at 6 s") << 6000 << false;
    }
    void openFileGivesUpAfterFiveSeconds() {
        QFETCH(int, answerAfterMs);
        QFETCH(bool, opened);
        testing::FakeClock clock;
        LocalBinaryMessenger messenger;
        FakeHost host(messenger);
        auto outcome = testing::startTask(openFileOnHost(messenger, clock, "/tmp/a.mp4"));
        QTRY_COMPARE(host.parked.size(), size_t(1));
        clock.advance(Millis(answerAfterMs));
        host.parked.front().success(true);
        QTRY_VERIFY(outcome->done);
        // Giving up yields false and no exception, so callers need no separate handling for a
        // timeout.
        QVERIFY(!outcome->error);
        QCOMPARE(*outcome->value, opened);
        // An answer at 4.9 s comes with 100 ms left on the timeout, so its timer must be cancelled
        // and not merely outlived.
        QCOMPARE(clock.activeTimers(), 0);
    }

    // Both an http or https scheme and a host are needed. "http:/etc/passwd" has the right scheme
    // but only a path, and "example.org" without a scheme parses as a relative path.
    void openUrlOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://192.168.1.20:8080/watch?v=1" << true;
        QTest::newRow("https") << "https://example.org/a%20b" << true;
        // QUrl stores the scheme in lower case, so this address also finds the handler registered
        // for "https".
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("file on a server") << "file://nas/share/run.sh" << false;
        QTest::newRow("ftp") << "ftp://example.org/a.mp3" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "steam://run/10" << false;
        QTest::newRow("web scheme without host") << "http:/etc/passwd" << false;
        QTest::newRow("no scheme") << "example.org" << false;
        QTest::newRow("empty") << "" << false;
    }
    void openUrlOpensOnlyWebAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        // Every scheme in the table goes to the sink, so a refusal that fails cannot reach a real
        // launcher.
        UrlSink sink;
        // A scheme added to the table must be added here too, or its address would not be routed
        // to the sink.
        const QStringList schemes{"http", "https", "file", "ftp", "javascript", "steam"};
        for (const QString& scheme : schemes) QDesktopServices::setUrlHandler(scheme, &sink, "open");
        const bool result = openUrlExternally(QUrl(url));
        // Handlers apply to the whole process. They are taken off before the comparisons because a
        // failing QCOMPARE leaves the function at once and would skip this loop.
        for (const QString& scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);

        QCOMPARE(result, opened);
        // The return value alone is not enough: an accepted address must have arrived exactly once
        // and a refused one not at all.
        QCOMPARE(sink.opened, opened ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
    }
};

PLOVAXEN_GUI_TEST(TestMediaController)
#include "tst_media_controller.moc"
