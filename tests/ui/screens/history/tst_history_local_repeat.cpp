/*
 * Repeats history entries on this machine and checks three results of each run: what reached the
 * host or the URL opener, what was recorded, and what the toast says. The rig wires a real runner,
 * media controller and history to a fake host, a temporary store and a fake clock. A repeat goes
 * through the history's repeat services, whose callback leads back to the rig's runner. Each
 * scenario starts from a fresh rig, because history and toasts carry over between repeats on the
 * same one.
 */
#include "FakeClock.h"
#include "FakeHost.h"
#include "HistoryTestData.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestMain.h"

#include "core/channel/LocalBinaryMessenger.h"
#include "core/history/HistoryNotifier.h"
#include "core/media/MediaController.h"
#include "core/persistence/PersistenceService.h"
#include "core/settings/SettingsState.h"
#include "ui/media/LocalActionRunner.h"
#include "ui/screens/history/HistoryLocalRepeat.h"
#include "ui/screens/history/HistoryRepeat.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// This machine: a fake host behind the media controller, a history in a private store, and the
// application's runner over them, repeated through the history's own services.
struct HereRig {
    HereRig() {
        // The order matters: the history is built from the loaded persistence, and the runner
        // below takes a reference to the history.
        persistence = store.load();
        history = std::make_unique<HistoryNotifier>(persistence, settings, clock);
        localDevice.set(Device{.ip = QStringLiteral("192.168.1.5"), .port = 41286, .fingerprint = QStringLiteral("f-self"),
                               .alias = QStringLiteral("studio"), .deviceType = DeviceType::linux});
        runner = std::make_shared<LocalActionRunner>(LocalActionRunner::Parts{
            .mediaController = controller,
            .hostMessenger = messenger,
            .clock = clock,
            .history = *history,
            .localDevice = localDevice,
            .settings = *settings,
            .openUrlExternally = [this](const QUrl& url) {
                // The address is noted before the answer is given, so an opener that refuses still
                // shows that it was asked. The callback holds this rig's address, so the rig must
                // stay where it was built.
                opened << url.toString();
                return openerAnswers;
            },
        });
        // Filled in while it can still be changed; the member keeps it as a pointer to const.
        auto made = std::make_shared<HistoryRepeatServices>();
        made->toasts = toasts;
        made->repeatHere = [this](MediaHistoryEntry entry) {
            return repeatHistoryEntryHere(*runner, *toasts, std::move(entry));
        };
        services = made;
    }

    void repeat(const MediaHistoryEntry& entry) {
        // The page a repeat is tied to. It lives on the stack until the wait below is over, so the
        // weak pointer stays valid while the task runs.
        QObject page;
        auto outcome = startTask(repeatHistoryEntry(services, {entry, QStringLiteral("Office"), {}, {}},
                                                    QPointer<QObject>(&page)));
        // A failed check here leaves this helper, not the calling test, which then goes on with
        // its own comparisons.
        QVERIFY(runUntil([&] { return outcome->done; }, 5000, &clock, 100ms));
    }

    // The entry the repeat recorded.
    MediaHistoryEntry recorded() const {
        // An empty history gives a default entry, so a missing record shows up as a failed
        // comparison and first() is not called on an empty list.
        if (history->state().isEmpty()) return {};
        return history->state().first();
    }
    // No toast reads as an empty text, so callers can compare without checking first.
    QString toast() const { return toasts->state() ? toasts->state()->text : QString(); }

    // Members are built in this order and destroyed in reverse. The messenger and clock come
    // before the host and controller made from them, and the history and local device before the
    // runner that refers to them.
    TempStore store;
    FakeClock clock;
    LocalBinaryMessenger messenger;
    FakeHost host{messenger};
    MediaController controller{messenger, clock};
    std::shared_ptr<PersistenceService> persistence;
    std::shared_ptr<ValueNotifier<SettingsState>> settings = std::make_shared<ValueNotifier<SettingsState>>();
    std::unique_ptr<HistoryNotifier> history;
    ValueNotifier<Device> localDevice;
    std::shared_ptr<LocalActionRunner> runner;
    std::shared_ptr<SnackbarNotifier> toasts = std::make_shared<SnackbarNotifier>();
    std::shared_ptr<const HistoryRepeatServices> services;
    QStringList opened;
    bool openerAnswers = true;
};

MediaHistoryEntry received(MediaAction command) {
    return historyEntry(QStringLiteral("r"), command, MediaHistoryDirection::incoming);
}

}  // namespace

// Repeating a received or local entry on this machine: what runs, what is recorded, what is said.
class TestHistoryLocalRepeat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Refused before anything runs: recorded as failed, with an error toast.
    void refusedHere_data() {
        // The reason is the code kept in the history, the toast is the sentence shown for it; both
        // are checked because they are different texts.
        QTest::addColumn<MediaHistoryEntry>("entry");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("toast");

        QTest::newRow("open url without a url") << received(MediaAction::openUrl) << "unsupported"
                                                << "Unsupported on this device";
        // A URL is present here, so the refusal is about its kind and reads differently from a
        // missing one.
        MediaHistoryEntry script = received(MediaAction::openUrl);
        script.url = QStringLiteral("javascript:alert(1)");
        QTest::newRow("a url the program does not open") << script << "invalid-url" << "Invalid URL";
        // A file name alone does not say which file is meant, so the entry is refused like a
        // missing URL, though its url field is filled.
        MediaHistoryEntry nameOnly = received(MediaAction::openFile);
        nameOnly.url = QStringLiteral("Holiday.mkv");
        QTest::newRow("open file without its id") << nameOnly << "unsupported" << "Unsupported on this device";
    }

    void refusedHere() {
        QFETCH(MediaHistoryEntry, entry);
        QFETCH(QString, reason);
        QFETCH(QString, toast);
        HereRig rig;
        rig.repeat(entry);
        QVERIFY(rig.opened.isEmpty());
        // The entry being repeated was incoming. The record of the repeat is a new one with the
        // direction local, and it keeps the url it was asked to open.
        QCOMPARE(rig.recorded().direction, MediaHistoryDirection::local);
        QCOMPARE(rig.recorded().result, MediaHistoryResult::failed);
        QCOMPARE(rig.recorded().reason, std::optional(reason));
        QCOMPARE(rig.recorded().url, entry.url);
        QCOMPARE(rig.toast(), toast);
        // The toast text compared above is never empty in the table, so a toast exists by the time
        // its type is read.
        QCOMPARE(rig.toasts->state()->type, SnackbarType::error);
    }

    void urlOpenedHere() {
        HereRig rig;
        MediaHistoryEntry entry = received(MediaAction::openUrl);
        entry.url = QStringLiteral("https://www.youtube.com/watch?v=1");
        rig.repeat(entry);
        QCOMPARE(rig.opened, QStringList{"https://www.youtube.com/watch?v=1"});
        QCOMPARE(rig.recorded().result, MediaHistoryResult::performed);
        // The record names this machine "This Device", not by its own alias "studio", while the
        // fingerprint is taken from the local device set up in the rig.
        QCOMPARE(rig.recorded().alias, std::optional<QString>(QStringLiteral("This Device")));
        QCOMPARE(rig.recorded().fingerprint, std::optional<QString>(QStringLiteral("f-self")));
        QCOMPARE(rig.toast(), QStringLiteral("Opened youtube.com/watch?v=1"));

        // The same entry with an opener that answers false: the refusal is recorded as a server
        // error and shown with a general text.
        HereRig refused;
        refused.openerAnswers = false;
        refused.repeat(entry);
        QCOMPARE(refused.recorded().reason, std::optional<QString>(QStringLiteral("server-error")));
        QCOMPARE(refused.toast(), QStringLiteral("Action failed"));
        QCOMPARE(refused.toasts->state()->type, SnackbarType::error);
    }

    // A play/pause titled "Play" while the player plays pauses it: recorded and toasted as the
    // pause it is expected to be. Mute without a known state records none and reads "Mute".
    void togglesPredictTheirState() {
        HereRig rig;
        MediaHistoryEntry played = received(MediaAction::playPause);
        played.playbackState = MediaHistoryPlaybackState::playing;
        rig.repeat(played);
        // The state is asked for before the command is sent, because the expected result is the
        // opposite of what is found: playing becomes paused. Asking afterwards could already show
        // the new state.
        QCOMPARE(rig.host.calls, (QStringList{"getMediaState", "mediaPlayPause"}));
        QCOMPARE(rig.recorded().playbackState, std::optional(MediaHistoryPlaybackState::paused));
        QCOMPARE(rig.toast(), QStringLiteral("Pause sent successfully"));

        HereRig unknown;
        // The player's state is known but the mute state is left out, so there is nothing to turn
        // round. Recording a guess would make the history claim something nobody reported.
        unknown.host.setMediaState(mediaStateMap(QStringLiteral("playing"), std::nullopt, std::nullopt, 1'000));
        unknown.repeat(received(MediaAction::mute));
        QCOMPARE(unknown.recorded().command, MediaAction::mute);
        QCOMPARE(unknown.recorded().systemMuted, std::nullopt);
        QCOMPARE(unknown.toast(), QStringLiteral("Mute sent successfully"));
    }

    void hostFailureRecordedAndShown() {
        HereRig rig;
        // The two parts of the host's error go different ways: the code becomes the recorded
        // reason and the message becomes the toast.
        rig.host.setAnswer(QStringLiteral("mediaNext"),
                           HostAnswer::error(QStringLiteral("windowsApiError"), QStringLiteral("No player answered")));
        rig.repeat(received(MediaAction::next));
        QCOMPARE(rig.recorded().result, MediaHistoryResult::failed);
        QCOMPARE(rig.recorded().reason, std::optional<QString>(QStringLiteral("windowsApiError")));
        QCOMPARE(rig.toast(), QStringLiteral("No player answered"));
    }

    // Saving history off: the repeat still runs and says so, but nothing is recorded.
    void historyOff() {
        HereRig rig;
        // Changed after the history was built. Both share one settings notifier, so the new value
        // has to be picked up when an entry would be recorded.
        SettingsState off;
        off.saveHistory = false;
        rig.settings->set(off);
        rig.repeat(received(MediaAction::next));
        QCOMPARE(rig.host.calls, QStringList{"mediaNext"});
        QVERIFY(rig.history->state().isEmpty());
        QCOMPARE(rig.toast(), QStringLiteral("Next sent successfully"));
    }
};

PLOVAXEN_TEST(TestHistoryLocalRepeat)
#include "tst_history_local_repeat.moc"
