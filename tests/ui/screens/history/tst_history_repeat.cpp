/*
 * Repeats history entries against a fake that records what would be sent to a peer or run on this
 * machine, then checks the toast. The entry's direction picks the path: outgoing entries go to a
 * peer that must be both paired and discovered, incoming and local ones run here. Simple cases go
 * through the fake's repeat() and read the results straight after it; the tests about failures and
 * a vanished page start the task themselves and step the fake clock until it is done. The page
 * object only decides which follow-ups are still shown.
 */
#include "FakeHistoryRepeat.h"
#include "HistoryTestData.h"
#include "MetaTypes.h"
#include "TestMain.h"

#include "core/media/MediaControlException.h"
#include "ui/screens/history/HistoryRepeat.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QtTest>

// Qt Test stores column values as QVariant, so types used in addColumn and QFETCH need a metatype
// declaration, made outside any namespace.
Q_DECLARE_METATYPE(plovaxen::HistoryRepeatRequest)
Q_DECLARE_METATYPE(std::exception_ptr)

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Forces the direction to outgoing on its own copy of the entry. With online false the device
// stays paired but has no discovered address record, which is one of the two ways to be offline.
HistoryRepeatRequest sentTo(MediaHistoryEntry entry, bool online = true) {
    entry.direction = MediaHistoryDirection::outgoing;
    return HistoryRepeatRequest{entry, QStringLiteral("Office"), pairedDevice(QStringLiteral("f-office"), "desk-pc", "Office"),
                                online ? std::optional(nearbyOffice()) : std::nullopt};
}

}  // namespace

// Running a history entry again: where it goes, what is sent, and what the user is told.
class TestHistoryRepeat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A sent play/pause or mute goes again as the toggle it is: the state it once left is not
    // sent, and the toast names the plain command rather than that old state.
    void sentTogglesGoAsToggles_data() {
        QTest::addColumn<MediaHistoryEntry>("entry");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("toast");

        MediaHistoryEntry played = historyEntry("p", MediaAction::playPause);
        // The history would title this entry "Play", yet what goes out must be playPause: the
        // peer's player may be in another state by now.
        played.playbackState = MediaHistoryPlaybackState::playing;
        QTest::newRow("play/pause that once played") << played << "playPause to desk-pc"
                                                     << "Play / Pause command sent to Office";
        MediaHistoryEntry unmuted = historyEntry("m", MediaAction::mute);
        // Same rule for mute: the entry would read "Unmute" in the history, but the command and
        // the toast both say mute.
        unmuted.systemMuted = false;
        QTest::newRow("mute that once unmuted") << unmuted << "mute to desk-pc" << "Mute command sent to Office";
        QTest::newRow("next") << historyEntry("n", MediaAction::next) << "next to desk-pc"
                              << "Next track command sent to Office";
    }

    void sentTogglesGoAsToggles() {
        QFETCH(MediaHistoryEntry, entry);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        FakeHistoryRepeat repeat;
        QObject page;
        repeat.repeat(sentTo(entry), &page);
        // Comparing the whole list also catches a command sent twice.
        QCOMPARE(repeat.sent, QStringList{sent});
        QVERIFY(repeat.toast());
        QCOMPARE(repeat.toast()->text, toast);
        QCOMPARE(repeat.toast()->position, SnackbarPosition::top);
        QCOMPARE(repeat.toast()->type, SnackbarType::info);
    }

    void sentUrlsAndFiles() {
        FakeHistoryRepeat repeat;
        QObject page;
        MediaHistoryEntry url = historyEntry("u", MediaAction::openUrl);
        url.url = QStringLiteral("https://www.youtube.com/watch?v=1");
        repeat.repeat(sentTo(url), &page);
        MediaHistoryEntry file = historyEntry("f", MediaAction::openFile);
        file.fileId = QStringLiteral("id-7");
        file.url = QStringLiteral("Holiday.mkv");
        repeat.repeat(sentTo(file), &page);
        MediaHistoryEntry nameless = file;
        // A missing file name is no obstacle: the id takes its place, giving "file id-7 (id-7)".
        nameless.url.reset();
        repeat.repeat(sentTo(nameless), &page);
        // The extra parentheses keep the commas in the braced list from being read as further
        // macro arguments.
        QCOMPARE(repeat.sent, (QStringList{"url https://www.youtube.com/watch?v=1 to desk-pc",
                                           "file id-7 (Holiday.mkv) to desk-pc", "file id-7 (id-7) to desk-pc"}));
    }

    void refusedBeforeSending_data() {
        QTest::addColumn<HistoryRepeatRequest>("request");
        QTest::addColumn<QString>("toast");
        QTest::newRow("paired but not discovered")
            << sentTo(historyEntry("n"), false) << "Office is offline";
        HistoryRepeatRequest unpaired = sentTo(historyEntry("n"));
        // Being discovered is not enough. With the pairing gone the user sees the same offline
        // message as for a device that is not found.
        unpaired.paired.reset();
        QTest::newRow("discovered but no longer paired") << unpaired << "Office is offline";
        QTest::newRow("open url without a url") << sentTo(historyEntry("u", MediaAction::openUrl))
                                                << "Unsupported on this device";
        // The opposite of the nameless file above: a name without an id cannot be sent, while an
        // id without a name can.
        MediaHistoryEntry file = historyEntry("f", MediaAction::openFile);
        file.url = QStringLiteral("Holiday.mkv");
        QTest::newRow("open file without its id") << sentTo(file) << "Unsupported on this device";
    }

    void refusedBeforeSending() {
        QFETCH(HistoryRepeatRequest, request);
        QFETCH(QString, toast);
        FakeHistoryRepeat repeat;
        QObject page;
        repeat.repeat(request, &page);
        // A refusal must come before anything reaches the peer, not as a reaction to a failed
        // send.
        QVERIFY(repeat.sent.isEmpty());
        QVERIFY(repeat.toast());
        QCOMPARE(repeat.toast()->text, toast);
        QCOMPARE(repeat.toast()->type, SnackbarType::error);
        QCOMPARE(repeat.toast()->position, SnackbarPosition::top);
    }

    // Received and local entries run on this machine; the toast names the state the repeat
    // is expected to have left, not the one stored with the entry.
    void receivedAndLocalRunHere() {
        FakeHistoryRepeat repeat;
        // The outcome says paused while the entry below stores playing, so the expected "Pause
        // sent successfully" can only come from the outcome. The true marks the command as
        // performed.
        repeat.hereOutcome = {MediaHistoryPlaybackState::paused, true, std::nullopt};
        QObject page;
        MediaHistoryEntry played = historyEntry("p", MediaAction::playPause, MediaHistoryDirection::incoming);
        played.playbackState = MediaHistoryPlaybackState::playing;
        // Neither a paired nor a discovered device is given. That would refuse an outgoing entry,
        // but running here needs neither.
        repeat.repeat({played, QStringLiteral("Office"), std::nullopt, std::nullopt}, &page);
        QCOMPARE(repeat.ranHere, QList{MediaAction::playPause});
        QVERIFY(repeat.sent.isEmpty());
        QCOMPARE(repeat.toast()->text, QStringLiteral("Pause sent successfully"));

        // Not performed: the step showed its own error; nothing more is said.
        FakeHistoryRepeat refused;
        refused.hereOutcome = {std::nullopt, false, std::nullopt};
        refused.repeat({historyEntry("l", MediaAction::openUrl, MediaHistoryDirection::local), "This Device",
                        std::nullopt, std::nullopt},
                       &page);
        QVERIFY(!refused.toast());
    }

    void failuresBecomeErrorToasts_data() {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<bool>("pageStays");
        QTest::addColumn<std::exception_ptr>("failure");
        // An empty text expects no toast at all, not a toast with empty text.
        QTest::addColumn<QString>("toast");  // empty: none

        // The toast shows the exception's message; its code, windowsApiError, must not appear.
        const auto hostFailure = std::make_exception_ptr(
            MediaControlException(QStringLiteral("windowsApiError"), QStringLiteral("The player did not answer")));
        // This code has a follow-up of its own. While the page is there no toast appears, and once
        // the page is gone the error is toasted like the others.
        const auto notPermitted = std::make_exception_ptr(
            MediaControlException(MediaControlException::kAccessibilityNotPermittedCode, QStringLiteral("Not allowed")));
        const auto other = std::make_exception_ptr(std::runtime_error("Connection refused"));
        QTest::newRow("host error") << false << true << hostFailure << "The player did not answer";
        QTest::newRow("no accessibility permission") << false << true << notPermitted << "";
        QTest::newRow("no permission, page gone") << false << false << notPermitted << "Not allowed";
        QTest::newRow("other error here") << false << true << other << "Connection refused";
        QTest::newRow("peer request failed") << true << true << other << "Connection refused";
        QTest::newRow("peer request failed, page gone") << true << false << other << "Connection refused";
    }

    // Errors are shown even when the page has gone meanwhile; the accessibility follow-up
    // replaces the toast only while the page is there.
    void failuresBecomeErrorToasts() {
        QFETCH(bool, outgoing);
        QFETCH(bool, pageStays);
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, toast);
        FakeHistoryRepeat repeat;
        repeat.failure = failure;
        // The delay keeps the task waiting long enough for the page to be destroyed before the
        // failure arrives.
        repeat.delay = 100ms;
        auto page = std::make_unique<QObject>();
        HistoryRepeatRequest request = sentTo(historyEntry("n"));
        // sentTo made the request outgoing, so the rows that run here switch the direction back.
        if (!outgoing) request.entry.direction = MediaHistoryDirection::incoming;
        auto outcome = startTask(repeatHistoryEntry(repeat.services, request, QPointer<QObject>(page.get())));
        // The page must go after the task has started. The task's QPointer then turns null while
        // it is waiting, which is the case under test.
        if (!pageStays) page.reset();
        // Each pass moves the fake clock by 50 ms, so the 100 ms delay passes without real
        // waiting; 5000 bounds the wait if the task never ends.
        QVERIFY(runUntil([&] { return outcome->done; }, 5000, &repeat.clock, 50ms));
        QVERIFY(outcome->value);
        if (toast.isEmpty()) {
            QVERIFY(!repeat.toast());
        } else {
            QVERIFY(repeat.toast());
            QCOMPARE(repeat.toast()->text, toast);
            QCOMPARE(repeat.toast()->type, SnackbarType::error);
            QCOMPARE(repeat.toast()->position, SnackbarPosition::top);
        }
    }

    // A repeat outlives the page: it still runs to its end on the services the application
    // holds, but no longer congratulates anyone.
    void outlivesThePage() {
        FakeHistoryRepeat repeat;
        repeat.delay = 200ms;
        auto page = std::make_unique<QObject>();
        auto outcome = startTask(repeatHistoryEntry(
            repeat.services, {historyEntry("n", MediaAction::next, MediaHistoryDirection::local), "This Device", {}, {}},
            QPointer<QObject>(page.get())));
        page.reset();
        QVERIFY(runUntil([&] { return outcome->done; }, 5000, &repeat.clock, 50ms));
        QCOMPARE(repeat.ranHere, QList{MediaAction::next});
        // Success is silent once the page is gone, unlike the failures above, which are toasted
        // either way.
        QVERIFY(!repeat.toast());
    }
};

PLOVAXEN_TEST(TestHistoryRepeat)
#include "tst_history_repeat.moc"
