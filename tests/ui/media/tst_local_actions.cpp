/*
 * Runs local media, link and file actions to their end and checks two results of each: the error
 * text the task ends with and the entry it leaves in the history. Rig wires a real
 * LocalActionRunner, MediaController and HistoryNotifier to an in-process messenger and a
 * temporary store. A test picks the outcome through rig.reply or rig.opens before starting the
 * action, passes the task to finish(), then reads lastEntry().
 */
#include "FakeClock.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/channel/HostChannelName.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/channel/MethodCallHandler.h"
#include "core/history/HistoryNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/media/LocalActionRunner.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// This machine with a host that answers every media method with `reply`, and a browser
// launcher that says `opens`.
struct Rig {
    // Members are built from top to bottom and several take references to earlier ones, so this
    // order matters: store, persistence, settings, then history, with the runner last. Destruction
    // runs the other way, and the runner goes before what it refers to.
    testing::TempStore store;
    std::shared_ptr<PersistenceService> persistence = store.load();
    testing::FakeClock clock;
    std::shared_ptr<SettingsNotifier> settings = std::make_shared<SettingsNotifier>(persistence);
    HistoryNotifier history{persistence, settings, clock};
    // History entries are expected to carry this fingerprint, but not this alias: they say "This
    // Device" instead of "Studio".
    ValueNotifier<Device> local{Device{.ip = "10.0.0.2", .port = 41286, .fingerprint = "ab12", .alias = "Studio",
                                       .deviceType = DeviceType::windows}};
    // Both ends of the channel meet here: the controller sends through it, and the handler set in
    // the constructor answers on it.
    LocalBinaryMessenger messenger;
    MediaController controller{messenger, clock};
    // Read when a call arrives, so a test may replace it after the rig is built.
    MethodResult reply = MethodResult::success(true);
    bool opens = true;
    // openUrlExternally captures this, as the channel handler does, so a Rig has to stay at the
    // address where it was built.
    LocalActionRunner runner{LocalActionRunner::Parts{
        .mediaController = controller,
        .hostMessenger = messenger,
        .clock = clock,
        .history = history,
        .localDevice = local,
        .settings = *settings,
        .openUrlExternally = [this](const QUrl&) { return opens; },
    }};

    Rig() {
        setMethodCallHandler(messenger, QString::fromLatin1(kHostChannelName),
                             [this](const MethodCall&, MethodResponse response) {
                                 if (reply.isSuccess())
                                     response.success(reply.value);
                                 else
                                     response.error(reply.errorCode, reply.errorMessage);
                             });
    }

    // The newest entry comes first. The history must not be empty: first() on an empty list is an
    // error.
    MediaHistoryEntry lastEntry() const { return history.state().first(); }
};

// The task's error text once it has ended; empty when it succeeded.
QString finish(QCoro::Task<> task) {
    // The "still running" text keeps a task that never ended from passing as a success, whose text
    // is empty.
    const auto outcome = testing::finishTask(std::move(task));
    return outcome.done ? outcome.errorText() : QStringLiteral("still running");
}

}  // namespace

class TestLocalActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mediaActionsAreRecordedWithTheirOutcome_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("errorCode");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("performed") << true << "" << "" << "";
        // Message and code part ways: the task ends with "No player", while the history keeps
        // "playerGone" as the reason.
        QTest::newRow("the player failed: its code")
            << false << "playerGone" << "No player" << "playerGone";
    }
    void mediaActionsAreRecordedWithTheirOutcome() {
        QFETCH(bool, succeeds);
        QFETCH(QString, errorCode);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        Rig rig;
        if (!succeeds) rig.reply = MethodResult::error(errorCode, error);
        QCOMPARE(finish(rig.runner.runAction(MediaAction::playPause, MediaHistoryPlaybackState::paused)), error);
        const MediaHistoryEntry entry = rig.lastEntry();
        QCOMPARE(entry.command, MediaAction::playPause);
        QCOMPARE(entry.direction, MediaHistoryDirection::local);
        QCOMPARE(entry.result, succeeds ? MediaHistoryResult::performed : MediaHistoryResult::failed);
        // value_or lets a missing reason match the empty string of the "performed" row.
        QCOMPARE(entry.reason.value_or(QString()), reason);
        QCOMPARE(entry.alias, std::optional<QString>("This Device"));
        QCOMPARE(entry.fingerprint, std::optional<QString>("ab12"));
        // The playback state is compared for a performed action alone; a failed one makes no
        // promise here about what it stores.
        if (succeeds) QCOMPARE(entry.playbackState, std::optional(MediaHistoryPlaybackState::paused));
    }

    // The launcher reports a bare false with no code or message, so the runner has to supply both:
    // "Action failed" for the person and "server-error" for the history. The address is recorded
    // although it never opened.
    void aUrlTheDesktopRefusesFailsWithTheGenericText() {
        Rig rig;
        rig.opens = false;
        QCOMPARE(finish(rig.runner.openUrl("https://example.com/a")), QStringLiteral("Action failed"));
        QCOMPARE(rig.lastEntry().result, MediaHistoryResult::failed);
        QCOMPARE(rig.lastEntry().reason, std::optional<QString>("server-error"));
        QCOMPARE(rig.lastEntry().url, std::optional<QString>("https://example.com/a"));
        // The same rig goes on, so the next lastEntry() also shows that the later action is placed
        // ahead of the failed one.
        rig.opens = true;
        QCOMPARE(finish(rig.runner.openUrl("https://example.com/b")), QString());
        QCOMPARE(rig.lastEntry().result, MediaHistoryResult::performed);
    }

    // Nothing in the rig lists a file, so any id is unknown. The entry still tells which file was
    // asked for: the id in fileId and the display name in url.
    void aFileNoLongerListedIsNotAvailable() {
        Rig rig;
        QCOMPARE(finish(rig.runner.openFile("missing-id", "Holiday.mp4")), QStringLiteral("File not available"));
        const MediaHistoryEntry entry = rig.lastEntry();
        QCOMPARE(entry.reason, std::optional<QString>("invalid-file"));
        QCOMPARE(entry.fileId, std::optional<QString>("missing-id"));
        QCOMPARE(entry.url, std::optional<QString>("Holiday.mp4"));
    }
};

PLOVAXEN_TEST(TestLocalActions)
#include "tst_local_actions.moc"
