/*
 * Calls host methods by name over an in-process messenger and checks the replies, with back-ends,
 * window and clock all under the test's control. A call goes from the MethodChannel through the
 * LocalBinaryMessenger to the HostMethodHandler, which asks the Fakes object standing behind all
 * six back-end interfaces. Tests that need no waiting use call(). Those about hung back-ends set a
 * Held to holding, begin calls with start(), move the fake clock and look at the replies
 * afterwards. Such tests wait for pendingCalls() to rise before they touch the clock, so that the
 * request has reached the handler first.
 */
#include "FakeClock.h"
#include "MetaTypes.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "channel/HostMethodHandler.h"
#include "core/channel/Completion.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/channel/MethodChannel.h"
#include "core/media/MediaController.h"

#include <QtTest>

#include <functional>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

// The last enumerator breaks out to the return after the switch, so the function returns on every
// path while the switch still names each case. The strings are the ones the test table expects in
// its calls column; change both together.
QString commandName(PlayerCommand command) {
    switch (command) {
    case PlayerCommand::Previous:
        return "previous";
    case PlayerCommand::PlayPause:
        return "playPause";
    case PlayerCommand::Next:
        break;
    }
    return "next";
}

// Built like the overload above: ToggleMute falls out of the switch to the final return.
// Overloading lets send() and apply() both write act(commandName(command)).
QString commandName(VolumeCommand command) {
    switch (command) {
    case VolumeCommand::Up:
        return "volumeUp";
    case VolumeCommand::Down:
        return "volumeDown";
    case VolumeCommand::ToggleMute:
        break;
    }
    return "mute";
}

// Answers held back until the test releases them, all at once.
template <typename T>
struct Held {
    // Only the callers look at this flag; wait() suspends whatever its value. It has to be set
    // before the request is started, because a request already answered is not held back
    // afterwards.
    bool holding = false;
    std::vector<std::function<void(T)>> waiters;

    // Each call has its own Completion in its coroutine frame and leaves the resolver in waiters,
    // so several requests can be suspended at once and one release() answers them all.
    QCoro::Task<T> wait() {
        Completion<T> released;
        waiters.push_back(released.resolver());
        co_return co_await released;
    }
    // The list is swapped for an empty one before the first waiter runs. A waiter that resumes
    // code calling wait() again then adds to the new list instead of the one being walked, and no
    // waiter is called twice. With nobody waiting this does nothing.
    void release(const T& value) {
        for (auto& waiter : std::exchange(waiters, {})) waiter(value);
    }
};

// Back-ends that record what they were asked and answer as the test says.
struct Fakes : PlayerControl, VolumeControl, FullScreenToggle, InterfaceLister, FileOpener, WindowPlacement {
    // Names in the order in which the back-ends were called. playbackStatus() and read() leave no
    // entry, so a media state request does not show up here.
    QStringList calls;
    ActionOutcome outcome = ActionOutcome::done();
    // Shared by player commands, volume commands and full screen, since all three go through
    // act().
    Held<ActionOutcome> heldAction;
    PlaybackStatus status = PlaybackStatus::Playing;
    Held<PlaybackStatus> heldStatus;
    // A level of 0.35, muted. The media state tests compare against these numbers, so changing
    // them here means changing them there.
    std::optional<VolumeReading> volume = VolumeReading{0.35, true};
    Held<std::optional<VolumeReading>> heldVolume;
    // An empty list and no list are different answers: the first must reach the caller as an empty
    // list, the second as a success without a value.
    std::optional<QList<InterfaceAddress>> addresses = QList<InterfaceAddress>{};
    bool opened = true;
    bool centred = true;
    // Without a value the back-end cannot tell, which the handler has to report as not implemented
    // rather than as false.
    std::optional<bool> onTop = true;

    // The call is recorded before any waiting, so it is visible even when the answer is held back.
    // While heldAction is holding, the result is whatever release() passes, not outcome.
    QCoro::Task<ActionOutcome> act(QString call) {
        calls << call;
        if (heldAction.holding) co_return co_await heldAction.wait();
        co_return outcome;
    }
    QCoro::Task<ActionOutcome> send(PlayerCommand command) override { return act(commandName(command)); }
    QCoro::Task<ActionOutcome> apply(VolumeCommand command) override { return act(commandName(command)); }
    QCoro::Task<ActionOutcome> toggleForeground() override { return act("fullScreen"); }
    // The flag is checked when the request arrives; status is then read at once, so a later change
    // to it does not affect a request already answered.
    QCoro::Task<PlaybackStatus> playbackStatus() override {
        if (heldStatus.holding) co_return co_await heldStatus.wait();
        co_return status;
    }
    QCoro::Task<std::optional<VolumeReading>> read() override {
        if (heldVolume.holding) co_return co_await heldVolume.wait();
        co_return volume;
    }
    std::optional<QList<InterfaceAddress>> list() override {
        calls << "interfaces";
        return addresses;
    }
    bool open(const QString& path) override {
        calls << "open " + path;
        return opened;
    }
    // The window is ignored; the handler is expected not to get this far when there is no native
    // window.
    bool center(QWindow&) override {
        calls << "center";
        return centred;
    }
    std::optional<bool> isOnTop(QWindow&) override {
        calls << "onTop";
        return onTop;
    }
};

using Setup = std::function<void(Fakes&)>;

// The error a back-end's failure text must turn into: the action code with the text unchanged.
MethodResult failedWith(const QString& message) {
    return MethodResult::error(HostMethodHandler::kActionFailedCode, message);
}

// One expected result for every unusable openFile argument, whether it is missing, of the wrong
// type or empty.
const MethodResult kBadPath =
    MethodResult::error(HostMethodHandler::kBadArgumentsCode, QString(HostMethodHandler::kBadArgumentsMessage));

// A call whose reply is looked at later, while the test moves the clock.
using PendingReply = std::shared_ptr<std::optional<MethodResult>>;

}  // namespace

// QTest::addColumn and QFETCH carry values through the meta-type system, so the std::function type
// has to be declared to it. The macro must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestHostMethodChannel : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the clock, back-ends, messenger and window
    // declared before handler_ outlive it. Keep them above it.
    testing::FakeClock clock_;
    Fakes fakes_;
    LocalBinaryMessenger messenger_;
    QWindow window_;
    std::unique_ptr<HostMethodHandler> handler_;
    MethodChannel channel_{messenger_, HostMethodHandler::kChannel};

    // Waits for the reply, so it suits calls that finish without the clock being moved. A held
    // answer needs start() instead.
    MethodResult call(const QString& method, const QVariant& arguments = {}) {
        return testing::waitForTask(channel_.invokeMethod(method, arguments));
    }

    // Returns at once with an optional that stays empty until the reply arrives. The shared
    // pointer is held by the coroutine as well, so a reply that comes after the test function has
    // returned still has somewhere to go.
    PendingReply start(const QString& method) {
        auto reply = std::make_shared<std::optional<MethodResult>>();
        // The lambda captures nothing on purpose. It is a temporary that is gone after this
        // statement, while parameters are kept in the coroutine frame for as long as the coroutine
        // is suspended.
        [](QCoro::Task<MethodResult> task, PendingReply into) -> QCoro::Task<> {
            *into = co_await std::move(task);
        }(channel_.invokeMethod(method), reply);
        return reply;
    }

    QVariantMap mediaState() {
        const MethodResult result = call("getMediaState");
        // QVERIFY leaves the enclosing function with a plain return, which does not compile in one
        // that returns a map, hence the inner lambda. A failure is recorded, but execution goes on
        // to the conversion below.
        [&] { QVERIFY(result.isSuccess()); }();
        return result.value.toMap();
    }

private Q_SLOTS:
    // Fresh fakes also drop waiters that an earlier test never released. create() is needed again
    // after the test that destroys the native window. The clock is not set back, so tests take
    // expected times from clock_ instead of assuming a start value.
    void init() {
        fakes_ = Fakes{};
        window_.create();
        handler_ = std::make_unique<HostMethodHandler>(
            messenger_, &window_, HostBackends{fakes_, fakes_, fakes_, fakes_, fakes_, fakes_}, clock_);
    }
    // Ends the handler before init() replaces the fakes it was given. After the test that already
    // destroyed it, this does nothing.
    void cleanup() { handler_.reset(); }

    // Each row gives the reply and the exact back-end calls. An empty calls list is a check of its
    // own: the request must be turned down before a back-end is reached.
    void methodsAnswerAsTheContractSays_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<MethodResult>("expected");
        QTest::addColumn<QStringList>("calls");
        const Setup asIs = [](Fakes&) {};
        // The same text is used for every action, volume and full screen included. It only shows
        // that the failure message is passed on word for word.
        const Setup failing = [](Fakes& f) { f.outcome = ActionOutcome::failed("MPRIS Next failed: no media player is running"); };
        const Setup unsupported = [](Fakes& f) { f.outcome = ActionOutcome::unsupported(); };
        const QVariant none;

        QTest::newRow("centre") << "centerWindow" << none << asIs << MethodResult::success(true) << QStringList{"center"};
        QTest::newRow("centre without screen") << "centerWindow" << none << Setup([](Fakes& f) { f.centred = false; })
                                               << MethodResult::success(false) << QStringList{"center"};
        QTest::newRow("on top") << "isAppWindowOnTop" << none << asIs << MethodResult::success(true) << QStringList{"onTop"};
        QTest::newRow("not on top") << "isAppWindowOnTop" << none << Setup([](Fakes& f) { f.onTop = false; })
                                    << MethodResult::success(false) << QStringList{"onTop"};
        QTest::newRow("on top undecidable") << "isAppWindowOnTop" << none << Setup([](Fakes& f) { f.onTop.reset(); })
                                            << MethodResult::notImplemented() << QStringList{"onTop"};

        const QList<std::pair<QString, QString>> actions{
            {"mediaPlayPause", "playPause"}, {"mediaNext", "next"},         {"mediaPrevious", "previous"},
            {"mediaVolumeUp", "volumeUp"},   {"mediaVolumeDown", "volumeDown"}, {"mediaMute", "mute"},
            {"toggleFullScreen", "fullScreen"},
        };
        // Each pair yields two rows, for example "mediaNext" expecting true and "mediaNext failed"
        // expecting the error. Both expect the one back-end call "next", so a failure must not
        // lead to a second attempt.
        for (const auto& [method, backendCall] : actions) {
            QTest::addRow("%s", qPrintable(method)) << method << none << asIs << MethodResult::success(true) << QStringList{backendCall};
            QTest::addRow("%s failed", qPrintable(method))
                << method << none << failing << failedWith("MPRIS Next failed: no media player is running")
                << QStringList{backendCall};
        }
        QTest::newRow("full screen on Wayland") << "toggleFullScreen" << none << unsupported << MethodResult::notImplemented()
                                                << QStringList{"fullScreen"};
        QTest::newRow("arguments are ignored") << "mediaNext" << QVariant(QVariantMap{{"path", "/x"}}) << asIs
                                               << MethodResult::success(true) << QStringList{"next"};

        // The space and the non-ASCII letter show that the path arrives at the opener unaltered.
        const QVariant mp4 = QVariantMap{{"path", "/media/Film ä.mp4"}};
        QTest::newRow("open file") << "openFile" << mp4 << asIs << MethodResult::success(true)
                                   << QStringList{"open /media/Film ä.mp4"};
        // A file that cannot be opened is a successful call with the value false, unlike a failed
        // media action, which is an error.
        QTest::newRow("open file fails") << "openFile" << mp4 << Setup([](Fakes& f) { f.opened = false; })
                                         << MethodResult::success(false) << QStringList{"open /media/Film ä.mp4"};
        QTest::newRow("open empty path") << "openFile" << QVariant(QVariantMap{{"path", ""}}) << asIs << kBadPath << QStringList{};
        QTest::newRow("open without path") << "openFile" << QVariant(QVariantMap{{"file", "/x"}}) << asIs << kBadPath
                                           << QStringList{};
        // QVariant would readily turn the number 5 into the string "5", so this row requires the
        // handler to look at the type and not just convert.
        QTest::newRow("open number path") << "openFile" << QVariant(QVariantMap{{"path", 5}}) << asIs << kBadPath << QStringList{};
        QTest::newRow("open list") << "openFile" << QVariant(QVariantList{"/x"}) << asIs << kBadPath << QStringList{};
        QTest::newRow("open null") << "openFile" << none << asIs << kBadPath << QStringList{};

        QTest::newRow("no interfaces") << "getNetworkInterfaceAddresses" << none << asIs << MethodResult::success(QVariantList{})
                                       << QStringList{"interfaces"};
        // A success with no value, to be told apart from the empty list in the row before.
        QTest::newRow("interfaces unreadable") << "getNetworkInterfaceAddresses" << none
                                               << Setup([](Fakes& f) { f.addresses.reset(); }) << MethodResult::success()
                                               << QStringList{"interfaces"};

        // Method names have to match exactly: another case or a trailing blank makes the name
        // unknown.
        for (const QString unknown : {"CenterWindow", "centerwindow", "mediaplaypause", "getMediaState ", "", "openUrl"}) {
            QTest::addRow("unknown '%s'", qPrintable(unknown))
                << unknown << none << asIs << MethodResult::notImplemented() << QStringList{};
        }
    }
    void methodsAnswerAsTheContractSays() {
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(Setup, setup);
        QFETCH(MethodResult, expected);
        QFETCH(QStringList, calls);
        setup(fakes_);
        QCOMPARE(call(method, arguments), expected);
        QCOMPARE(fakes_.calls, calls);
        // The reply alone does not show that the handler has dropped its record of the call; this
        // does.
        QCOMPARE(handler_->pendingCalls(), 0);
    }

    void interfaceAddressesKeepTheirKeysAndTypes() {
        fakes_.addresses = QList<InterfaceAddress>{
            {"192.168.1.20", "Wohnzimmer-WLAN", 3, 24, true, true},
            {"127.0.0.1", "lo", 1, 8, true, false},
        };
        const QVariantList list = call("getNetworkInterfaceAddresses").value.toList();
        QCOMPARE(list.size(), 2);
        const QVariantMap wifi = list[0].toMap();
        // QVariantMap keeps its keys sorted, so the expected list is alphabetical and not in the
        // order of the struct's fields. Comparing the whole list also catches an extra key.
        QCOMPARE(wifi.keys(), (QStringList{"address", "interfaceIndex", "interfaceName", "isPreferred", "isUp", "prefixLength"}));
        QCOMPARE(wifi["address"], QVariant("192.168.1.20"));
        QCOMPARE(wifi["interfaceName"], QVariant("Wohnzimmer-WLAN"));
        // The type is checked apart from the value because toInt() would also accept a string or a
        // wider integer.
        QCOMPARE(wifi["interfaceIndex"].typeId(), int(QMetaType::Int));
        QCOMPARE(wifi["interfaceIndex"].toInt(), 3);
        QCOMPARE(wifi["prefixLength"].typeId(), int(QMetaType::Int));
        QCOMPARE(wifi["prefixLength"].toInt(), 24);
        QCOMPARE(wifi["isUp"], QVariant(true));
        QCOMPARE(list[1].toMap()["isPreferred"], QVariant(false));
        QCOMPARE(list[1].toMap()["prefixLength"].toInt(), 8);
    }

    void windowWithoutNativeWindowIsNeitherCentredNorOnTop() {
        // Removes only the native window; the QWindow object that the handler points to stays
        // alive. The answers must then be plain false, without asking the placement back-end.
        window_.destroy();
        QCOMPARE(call("centerWindow"), MethodResult::success(false));
        QCOMPARE(call("isAppWindowOnTop"), MethodResult::success(false));
        QCOMPARE(fakes_.calls, QStringList{});
    }

    void mediaStateCarriesPlaybackVolumeAndTime_data() {
        // The enum travels as an int and is cast back in the test, so the column needs no further
        // type declaration.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("playbackState");
        QTest::addColumn<bool>("volumeReadable");
        QTest::newRow("playing, volume") << int(PlaybackStatus::Playing) << "playing" << true;
        QTest::newRow("paused, volume") << int(PlaybackStatus::Paused) << "paused" << true;
        QTest::newRow("stopped, no output") << int(PlaybackStatus::Stopped) << "stopped" << false;
        QTest::newRow("no player, volume") << int(PlaybackStatus::Unknown) << "unknown" << true;
    }
    void mediaStateCarriesPlaybackVolumeAndTime() {
        QFETCH(int, status);
        QFETCH(QString, playbackState);
        QFETCH(bool, volumeReadable);
        fakes_.status = PlaybackStatus(status);
        if (!volumeReadable) fakes_.volume.reset();
        // Moves the clock away from where init() found it, so a time stamp remembered from the
        // handler's construction would not match.
        clock_.advance(1500ms);
        const QVariantMap state = mediaState();
        QCOMPARE(state["playbackState"], QVariant(playbackState));
        QCOMPARE(state["ts"].typeId(), int(QMetaType::LongLong));
        QCOMPARE(state["ts"].toLongLong(), clock_.wallNow().toMSecsSinceEpoch());
        if (volumeReadable) {
            QCOMPARE(state.keys(), (QStringList{"playbackState", "systemMuted", "systemVolume", "ts"}));
            QCOMPARE(state["systemVolume"].typeId(), int(QMetaType::Double));
            QCOMPARE(state["systemVolume"].toDouble(), 0.35);
            QCOMPARE(state["systemMuted"], QVariant(true));
        } else {
            // Without a reading both volume keys are absent, not present with null values.
            QCOMPARE(state.keys(), (QStringList{"playbackState", "ts"}));
        }
    }

    void mediaStateRequestsAreAnsweredIndependently() {
        fakes_.heldStatus.holding = true;
        const PendingReply first = start("getMediaState");
        // Waiting here makes sure the first request has arrived before 700 ms pass. At the release
        // it is 1000 ms old and the second 300 ms, and both must still be within the handler's
        // time limit to report "paused".
        QTRY_COMPARE(handler_->pendingCalls(), 1);
        clock_.advance(700ms);
        const PendingReply second = start("getMediaState");
        QTRY_COMPARE(handler_->pendingCalls(), 2);
        // One answer from the player serves both requests; each takes its own time.
        clock_.advance(300ms);
        fakes_.heldStatus.release(PlaybackStatus::Paused);
        QTRY_VERIFY(*first && *second);
        QCOMPARE((*first)->value.toMap()["playbackState"], QVariant("paused"));
        QCOMPARE((*second)->value.toMap()["playbackState"], QVariant("paused"));
        // The stamps are equal although the requests began 700 ms apart: the time is taken when
        // the answer is put together, and the clock stands still during the release.
        QCOMPARE((*first)->value.toMap()["ts"], (*second)->value.toMap()["ts"]);
        QCOMPARE(handler_->pendingCalls(), 0);
    }

    void hungPlayerIsLeftOutAfterTheTimeOut() {
        fakes_.heldStatus.holding = true;
        const PendingReply reply = start("getMediaState");
        QTRY_COMPARE(handler_->pendingCalls(), 1);
        // One millisecond short of the limit there must be no reply yet; the next millisecond
        // brings it. This pins the limit to its exact value.
        clock_.advance(HostMethodHandler::kMediaStateTimeout - 1ms);
        // Gives a reply that was sent too early the chance to arrive, so that the check below can
        // notice it.
        QCoreApplication::processEvents();
        QVERIFY(!*reply);
        clock_.advance(1ms);
        QTRY_VERIFY(*reply);
        const QVariantMap state = (*reply)->value.toMap();
        QCOMPARE(state["playbackState"], QVariant("unknown"));
        // The volume was read in time and must not be lost along with the player's part.
        QCOMPARE(state["systemVolume"].toDouble(), 0.35);
        QCOMPARE(state["ts"].toLongLong(), clock_.wallNow().toMSecsSinceEpoch());
        // The player's late answer finds nothing left to answer.
        fakes_.heldStatus.release(PlaybackStatus::Playing);
        QCoreApplication::processEvents();
        QCOMPARE(handler_->pendingCalls(), 0);
    }

    void hungOutputIsLeftOutAfterTheTimeOut() {
        fakes_.heldVolume.holding = true;
        const PendingReply reply = start("getMediaState");
        QTRY_COMPARE(handler_->pendingCalls(), 1);
        clock_.advance(HostMethodHandler::kMediaStateTimeout);
        QTRY_VERIFY(*reply);
        // The hung half is the volume this time, so its two keys are missing, while the playback
        // state comes through.
        QCOMPARE((*reply)->value.toMap().keys(), (QStringList{"playbackState", "ts"}));
        QCOMPARE((*reply)->value.toMap()["playbackState"], QVariant("playing"));
    }

    // A hung player or sound server: the application, which waits 2 s for the state, still gets
    // the half that was read.
    void applicationGetsTheHalfThatWasRead_data() {
        QTest::addColumn<bool>("playerHangs");
        QTest::addColumn<int>("playback");
        QTest::addColumn<bool>("volumeRead");
        QTest::newRow("hung player") << true << int(MediaPlaybackState::unknown) << true;
        QTest::newRow("hung sound server") << false << int(MediaPlaybackState::playing) << false;
    }
    void applicationGetsTheHalfThatWasRead() {
        QFETCH(bool, playerHangs);
        QFETCH(int, playback);
        QFETCH(bool, volumeRead);
        (playerHangs ? fakes_.heldStatus.holding : fakes_.heldVolume.holding) = true;
        const MediaController controller(messenger_, clock_);
        const auto state = testing::startTask(controller.readMediaState());
        QTRY_COMPARE(handler_->pendingCalls(), 1);
        // Stops 1 ms before the controller would give up. The state can only be there if the
        // handler's own, shorter limit has already produced the partial answer.
        clock_.advance(MediaController::kMediaStateTimeout - 1ms);
        QTRY_VERIFY(state->done);
        QVERIFY2(!state->error, qPrintable(state->errorText()));
        QCOMPARE(int(state->value->playbackState), playback);
        // Level and mute come from one reading, so they are present or absent together.
        QCOMPARE(state->value->systemVolume.has_value(), volumeRead);
        QCOMPARE(state->value->systemMuted.has_value(), volumeRead);
    }

    void shutdownFailsEveryWaitingCallOnce() {
        fakes_.heldStatus.holding = true;
        fakes_.heldAction.holding = true;
        const PendingReply state = start("getMediaState");
        const PendingReply next = start("mediaNext");
        QTRY_COMPARE(handler_->pendingCalls(), 2);
        handler_->shutdown();
        QTRY_VERIFY(*state && *next);
        // The two kinds of call end differently: the state request gets the window-destroyed
        // error, the action an ordinary action failure that names its method.
        QCOMPARE(**state, MethodResult::error(HostMethodHandler::kWindowDestroyedCode,
                                              QString(HostMethodHandler::kWindowDestroyedMessage)));
        QCOMPARE(**next, failedWith("mediaNext failed: the host shut down before it finished"));
        // Late answers from the back-ends change nothing; the channel is gone.
        fakes_.heldStatus.release(PlaybackStatus::Playing);
        fakes_.heldAction.release(ActionOutcome::done());
        // Well past the waiting times in play, so a timer left behind by the shutdown would fire
        // now and show itself.
        clock_.advance(5s);
        QCOMPARE(handler_->pendingCalls(), 0);
        // With the handler off the channel, a method that normally works is answered as not
        // implemented.
        QCOMPARE(call("centerWindow"), MethodResult::notImplemented());
        // A second shutdown must be accepted, as must the one that may follow when cleanup()
        // destroys the handler.
        handler_->shutdown();
    }

    void destroyedHandlerFailsWaitingCalls() {
        fakes_.heldAction.holding = true;
        const PendingReply mute = start("mediaMute");
        QTRY_COMPARE(handler_->pendingCalls(), 1);
        // Destruction without a prior shutdown() has to answer the waiting call just the same,
        // with the same message.
        handler_.reset();
        QTRY_VERIFY(*mute);
        QCOMPARE(**mute, failedWith("mediaMute failed: the host shut down before it finished"));
        // The resolver still sits in the fakes after the handler is gone. Calling it must not
        // reach into the destroyed object.
        fakes_.heldAction.release(ActionOutcome::done());
        QCoreApplication::processEvents();
    }
};

PLOVAXEN_GUI_TEST(TestHostMethodChannel)
#include "tst_host_method_channel.moc"
