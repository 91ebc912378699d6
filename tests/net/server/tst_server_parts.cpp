/*
 * Checks the small parts the server relies on, without starting one: which links may be opened,
 * what a media command is expected to change, how a pairing request gets its answer, when the
 * window is brought forward, and how a state is printed and compared. Most of it concerns
 * PairingAnswerChannel, which goes from open to closed once. An answer, a withdrawal, a close or
 * the end of the waiting window can end it, and the first to do so decides the result. Approvals
 * pass through a keeper that stores them first, so the tests hold, fail or overtake that step.
 * Time comes from a FakeClock, so a window of 300 seconds passes at once.
 */
#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/tasks/CompletionSignal.h"
#include "net/server/OpenUrlCheck.h"
#include "net/server/PairingAnswerChannel.h"
#include "net/server/PredictedMediaState.h"
#include "net/server/ServerState.h"
#include "net/server/WindowPresenter.h"

#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

// Lets the type travel through a QTest data column. The macro has to stand outside any namespace,
// hence the full name.
Q_DECLARE_METATYPE(plovaxen::PredictedMediaState)

namespace {

// A window whose three answers are fixed by the test. Showing it is only counted and does not
// change the flags, so code that asks again still gets the old answers.
class ScriptedWindow final : public WindowPresenter {
public:
    ScriptedWindow(bool minimized, bool visible, bool focused)
        : minimized_(minimized), visible_(visible), focused_(focused) {}
    bool isMinimized() const override { return minimized_; }
    bool isVisible() const override { return visible_; }
    bool isFocused() const override { return focused_; }
    // Never suspends, so the task is finished by the time the caller gets it.
    QCoro::Task<> showAndFocusWindow() override {
        ++shown;
        co_return;
    }
    int shown = 0;

private:
    bool minimized_, visible_, focused_;
};

}  // namespace

class TestServerParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openUrlCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // empty: refused
        const QString longTail = QString(4096 - QStringLiteral("https://example.com/").size(), u'a');
        QTest::newRow("https") << "https://example.com/watch?v=1" << "https://example.com/watch?v=1";
        QTest::newRow("http") << "http://192.168.1.2:8080/x" << "http://192.168.1.2:8080/x";
        QTest::newRow("blanks around are trimmed") << "  https://example.com/a \n" << "https://example.com/a";
        // Scheme and host come back in lower case, so the result is the normalised URL and not the
        // text as it was typed.
        QTest::newRow("scheme in capitals") << "HTTPS://Example.com/" << "https://example.com/";
        QTest::newRow("exactly 4096 characters") << "https://example.com/" + longTail
                                                 << "https://example.com/" + longTail;
        QTest::newRow("4097 characters") << "https://example.com/" + longTail + u'a' << QString();
        QTest::newRow("ftp") << "ftp://example.com/file" << QString();
        QTest::newRow("file") << "file:///etc/passwd" << QString();
        QTest::newRow("javascript") << "javascript:alert(1)" << QString();
        // Well formed and with an allowed scheme, but there is no host between the second and
        // third slash, so there is nothing to connect to.
        QTest::newRow("no host") << "https:///path" << QString();
        QTest::newRow("relative") << "example.com/path" << QString();
        QTest::newRow("empty") << "   " << QString();
        QTest::newRow("not a URL") << "https://exa mple.com" << QString();
    }
    void openUrlCheck() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto url = parseOpenUrl(text);
        // A refusal is turned into an empty string, so accepted and refused rows share one
        // comparison.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    // In an expected value the first member is the playback state and the second the mute state;
    // std::nullopt means that nothing is predicted for it.
    void prediction_data() {
        QTest::addColumn<MediaAction>("action");
        QTest::addColumn<MediaPlaybackState>("playback");
        QTest::addColumn<std::optional<bool>>("muted");
        QTest::addColumn<PredictedMediaState>("expected");
        using P = MediaPlaybackState;
        using H = MediaHistoryPlaybackState;
        QTest::newRow("play/pause while playing") << MediaAction::playPause << P::playing << std::optional<bool>()
                                                  << PredictedMediaState{H::paused, std::nullopt};
        QTest::newRow("play/pause while paused") << MediaAction::playPause << P::paused << std::optional<bool>()
                                                 << PredictedMediaState{H::playing, std::nullopt};
        QTest::newRow("play/pause while stopped") << MediaAction::playPause << P::stopped << std::optional<bool>()
                                                  << PredictedMediaState{H::playing, std::nullopt};
        // The mute state is known here, yet nothing is predicted: play/pause looks at playback
        // alone, and an unknown state has no opposite.
        QTest::newRow("play/pause, state unknown") << MediaAction::playPause << P::unknown << std::optional<bool>(true)
                                                   << PredictedMediaState{};
        QTest::newRow("mute while muted") << MediaAction::mute << P::playing << std::optional<bool>(true)
                                          << PredictedMediaState{std::nullopt, false};
        QTest::newRow("mute while unmuted") << MediaAction::mute << P::playing << std::optional<bool>(false)
                                            << PredictedMediaState{std::nullopt, true};
        // Mute works as a toggle, so without the present value there is no telling which way it
        // goes.
        QTest::newRow("mute, mute unknown") << MediaAction::mute << P::playing << std::optional<bool>()
                                            << PredictedMediaState{};
        QTest::newRow("next predicts nothing") << MediaAction::next << P::playing << std::optional<bool>(false)
                                               << PredictedMediaState{};
    }
    void prediction() {
        QFETCH(MediaAction, action);
        QFETCH(MediaPlaybackState, playback);
        QFETCH(std::optional<bool>, muted);
        QFETCH(PredictedMediaState, expected);
        // The last two members are the same in each row, so a difference between the rows comes
        // from the action, the playback state or the mute state.
        QVERIFY(predictMediaState(action, MediaState{playback, muted, 0.5, 1}) == expected);
    }

    // Only the first answer counts; it closes the channel and tells whoever shows the request.
    void answerChannelTakesOneAnswer() {
        PairingAnswerChannel channel;
        QSignalSpy closed(&channel, &PairingAnswerChannel::closed);
        // The result tells whether the channel took this answer. The refused calls below return
        // false and raise no error, so a late caller can tell that it came too late.
        QVERIFY(waitForTask(channel.answer(PairingAnswer{true, std::nullopt})));
        QVERIFY(!waitForTask(channel.answer(PairingAnswer{false, std::nullopt})));
        QVERIFY(!channel.decline());
        // Closing a channel that an answer has already closed does nothing: the signal count stays
        // at one and the answer is kept.
        channel.close();
        QVERIFY(channel.isClosed());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(channel.received(), std::optional<PairingAnswer>(PairingAnswer{true, std::nullopt}));
    }

    // An approval is kept (stored) before the channel takes it; when keeping fails, the caller
    // learns why and the channel waits on. A decline is never kept.
    void answerChannelKeepsApprovalsFirst() {
        PairingAnswerChannel channel;
        QList<PairingAnswer> kept;
        bool failing = true;
        // The flag is captured by reference, so the same keeper fails on the first approval and
        // stores the second.
        channel.setApprovalKeeper({.keep = [&](const PairingAnswer& approval) -> QCoro::Task<> {
            if (failing) throw std::runtime_error("No space left on device");
            kept.append(approval);
            co_return;
        }});
        // The keeper's exception comes out of answer unchanged. The channel must still be open
        // afterwards, or the user could not try again.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitForTask(channel.answer(PairingAnswer{true, std::nullopt})));
        QVERIFY(!channel.isClosed());
        QVERIFY(!channel.received());
        failing = false;
        QVERIFY(waitForTask(channel.answer(PairingAnswer{true, std::nullopt})));
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().approved);

        // This keeper writes to the same list as the first one, so a size that stays at 1 shows
        // that the decline never reached it.
        PairingAnswerChannel declined;
        declined.setApprovalKeeper({.keep = [&](const PairingAnswer& approval) -> QCoro::Task<> {
            kept.append(approval);
            co_return;
        }});
        QVERIFY(declined.decline());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(declined.received(), std::optional<PairingAnswer>(PairingAnswer{false, std::nullopt}));
    }

    // While an approval is being stored no other answer counts. A request that ends meanwhile
    // (the requester left, the window ran out, the server stopped) takes no answer, and what was
    // stored for it is taken back: no pairing stands that the requester never learns of.
    void answerChannelTakesBackAnApprovalTheRequestOutlived_data() {
        QTest::addColumn<int>("ending");  // 0: the request goes on, 1: withdrawn, 2: closed
        QTest::newRow("the requester still waits") << 0;
        QTest::newRow("the requester left") << 1;
        QTest::newRow("the window ran out or the server stopped") << 2;
    }
    void answerChannelTakesBackAnApprovalTheRequestOutlived() {
        QFETCH(int, ending);
        PairingAnswerChannel channel;
        // Stands in for a slow write: keep stays suspended until complete is called, which gives
        // the test time to act in the middle of an approval.
        CompletionSignal written;
        int takenBack = 0;
        channel.setApprovalKeeper({
            .keep = [&](const PairingAnswer&) -> QCoro::Task<> { co_await written; },
            .takeBack = [&]() -> QCoro::Task<> {
                ++takenBack;
                co_return;
            },
        });
        // Not waited for yet. The call runs up to the held write and leaves the approval pending.
        auto approving = channel.answer(PairingAnswer{true, std::nullopt});
        // The pending approval already shuts out other answers, though the channel is not closed
        // yet.
        QVERIFY(!channel.decline());
        QVERIFY(!channel.isClosed());
        if (ending == 1) channel.withdraw();
        if (ending == 2) channel.close();
        // Only now does the write end. The approval then has to notice that the request may have
        // ended in the meantime.
        written.complete();
        const bool taken = waitForTask(std::move(approving));
        // With ending 0 the answer is taken, nothing is taken back and the channel holds the
        // approval. With 1 or 2 the answer is refused, takeBack runs once and the channel holds
        // nothing.
        QCOMPARE(taken, ending == 0);
        QCOMPARE(takenBack, ending == 0 ? 0 : 1);
        QCOMPARE(channel.received().has_value(), ending == 0);
        QVERIFY(channel.isClosed());
    }

    // The requester went away: the channel closes once, says why, and keeps no later answer.
    void withdrawnChannelTakesNothing() {
        PairingAnswerChannel channel;
        int kept = 0;
        channel.setApprovalKeeper({.keep = [&](const PairingAnswer&) -> QCoro::Task<> {
            ++kept;
            co_return;
        }});
        QSignalSpy closed(&channel, &PairingAnswerChannel::closed);
        // The second call must not send the signal again, or whoever shows the request would be
        // told twice.
        channel.withdraw();
        channel.withdraw();
        QVERIFY(channel.isClosed() && channel.isWithdrawn());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!waitForTask(channel.answer(PairingAnswer{true, std::nullopt})));
        // A closed channel refuses before it asks the keeper. Otherwise a pairing would be stored
        // for a requester that has already gone.
        QCOMPARE(kept, 0);
        QVERIFY(!channel.received());

        // Closed for another reason (time-out, the server stopped), it was not withdrawn.
        PairingAnswerChannel ended;
        // The first ending stands: a withdrawal after a close does not change the reason.
        ended.close();
        ended.withdraw();
        QVERIFY(!ended.isWithdrawn());
    }

    // The window lasts 300 seconds, so 299 falls just inside and 301 just outside.
    void answerWindow_data() {
        QTest::addColumn<int>("eventAtSeconds");  // 0: nothing happens
        QTest::addColumn<bool>("answers");        // the event answers; else it closes the channel
        QTest::addColumn<bool>("answered");
        QTest::newRow("answer within the window") << 299 << true << true;
        QTest::newRow("answer after the window") << 301 << true << false;
        QTest::newRow("no answer") << 0 << true << false;
        QTest::newRow("closed without an answer") << 10 << false << false;
    }
    void answerWindow() {
        QFETCH(int, eventAtSeconds);
        QFETCH(bool, answers);
        QFETCH(bool, answered);
        FakeClock clock;
        auto channel = std::make_shared<PairingAnswerChannel>();
        auto event = clock.createTimer();
        // The result of the answer is ignored on purpose: at 301 seconds the channel refuses it,
        // and what counts is what the waiter gets.
        event->setCallback([&] {
            if (answers)
                waitForTask(channel->answer(PairingAnswer{true, std::nullopt}));
            else
                channel->close();
        });
        // With 0 the timer is never started, and only the end of the window can finish the wait.
        if (eventAtSeconds > 0) event->start(std::chrono::seconds(eventAtSeconds), false);
        auto outcome = startTask(channel->waitForAnswer(clock, 300s));
        QVERIFY(!outcome->done);
        // One step covers both the event and the end of the window. At 299 the answer comes before
        // the time-out at 300; at 301 the time-out has already closed the channel.
        clock.advance(400s);
        // The waiter resumes on a later turn of the event loop, so the outcome cannot be read
        // right after the clock moves.
        QVERIFY(runUntil([&] { return outcome->done; }));
        QCOMPARE(outcome->value->has_value(), answered);
        // Running out of time closes the channel too, so no answer can be taken once the waiter
        // has given up.
        QVERIFY(channel->isClosed());
    }

    // A waiter resumes on a later turn of the event loop, not inside an answer.
    void waiterResumesLater() {
        FakeClock clock;
        auto channel = std::make_shared<PairingAnswerChannel>();
        auto outcome = startTask(channel->waitForAnswer(clock, 300s));
        channel->decline();
        // Were the waiter resumed inside decline, its code would run in the middle of the
        // caller's. The clock is never moved here, so the decline alone ends the wait.
        QVERIFY(!outcome->done);
        QVERIFY(runUntil([&] { return outcome->done; }));
        QCOMPARE(outcome->value->value().approved, false);
    }

    // The window is left alone only when it is visible, focused and not minimised. The first row
    // shows that being minimised outweighs the other two flags.
    void windowForward_data() {
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("shown");
        QTest::newRow("minimised") << true << true << true << 1;
        QTest::newRow("visible and focused") << false << true << true << 0;
        QTest::newRow("visible, not focused") << false << true << false << 1;
        QTest::newRow("hidden in the tray") << false << false << false << 1;
    }
    void windowForward() {
        QFETCH(bool, minimized);
        QFETCH(bool, visible);
        QFETCH(bool, focused);
        QFETCH(int, shown);
        ScriptedWindow window(minimized, visible, focused);
        // The task has to finish in the row that shows nothing as well.
        QVERIFY(finishTask(bringWindowForward(window)).done);
        QCOMPARE(window.shown, shown);
    }

    void stateText() {
        auto channel = std::make_shared<PairingAnswerChannel>();
        // The "%1" in the alias has to be printed as it stands. Text built by replacing
        // placeholders one after another would put a later value there.
        const ServerState idle{nullptr, QStringLiteral("Studio %1"), 41286, std::nullopt, nullptr};
        QCOMPARE(toText(idle), QStringLiteral("ServerState(httpServer: null, alias: Studio %1, port: 41286, "
                                              "pairFingerprint: null, pairResponseHandler: null)"));
        // Returns a changed copy that has the fingerprint and the channel set together; idle stays
        // as it was and is compared again below.
        const ServerState pending = idle.withPendingPairing(QStringLiteral("ab12"), channel);
        QCOMPARE(toText(pending), QStringLiteral("ServerState(httpServer: null, alias: Studio %1, port: 41286, "
                                                 "pairFingerprint: ab12, pairResponseHandler: PairingAnswerChannel(open))"));
        QVERIFY(pending != idle);
        // Taking the request away clears both fields, so the state equals the one from before the
        // request.
        QVERIFY(pending.withoutPendingPairing() == idle);
        // Channels compare by identity: another request's channel is another state.
        QVERIFY(pending != idle.withPendingPairing(QStringLiteral("ab12"), std::make_shared<PairingAnswerChannel>()));
    }
};

PLOVAXEN_TEST(TestServerParts)
#include "tst_server_parts.moc"
