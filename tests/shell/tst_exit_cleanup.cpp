/*
 * Checks what runExitCleanup does before the process ends: it sends the exit announcement within a
 * time limit and writes history, device and setting changes that are still waiting. Each test
 * builds a container from a fake clock, a fake multicast service and, where storage matters, a
 * temporary store, then starts the clean-up as a task. Time passes only when a test advances the
 * clock, so a task found done without an advance needed no waiting. Stored results are read
 * through a new load of the store.
 */
#include "NearbyRig.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/devices/PairedDevicesProvider.h"
#include "core/history/HistoryProvider.h"
#include "core/records/Device.h"
#include "core/records/RecordJson.h"
#include "core/settings/SettingsNotifier.h"
#include "core/tasks/DetachedTask.h"
#include "core/logging/Log.h"
#include "core/providers/CoreProviders.h"
#include "net/client/ClientProviders.h"
#include "shell/ExitCleanup.h"
#include "shell/FinalExitAnnouncement.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

class TestExitCleanup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The exit announcement goes out; one that hangs holds the exit for 400 ms at most.
    void announcesTheExitWithinItsLimit_data() {
        QTest::addColumn<int>("announcementMs");
        QTest::addColumn<int>("endsAfterMs");
        QTest::addColumn<bool>("warned");
        // An announcement of 300 ms is waited for in full and gives no warning. One of 5000 ms is
        // given up at 400 ms, with a warning.
        QTest::newRow("at once") << 0 << 0 << false;
        QTest::newRow("within the limit") << 300 << 300 << false;
        QTest::newRow("too slow") << 5000 << 400 << true;
    }
    void announcesTheExitWithinItsLimit() {
        QFETCH(int, announcementMs);
        QFETCH(int, endsAfterMs);
        QFETCH(bool, warned);
        NearbyRig rig;
        // The fake service measures its exit delay on the rig's clock, the same one the clean-up
        // gets, so both move together when the test advances it.
        rig.multicast->clock = &rig.clock;
        rig.multicast->exitDelay = Millis(announcementMs);
        rig.nearby.scans().setMulticast(rig.multicast);
        AppContainer container;
        // The container only refers to the rig's objects. The rig is declared first and therefore
        // outlives it.
        container.inject<ClockProvider>(unowned<Clock>(rig.clock));
        container.inject<NearbyDevicesProvider>(unowned(rig.nearby));
        QStringList warnings;
        const auto listener = LogRoot::addListener([&](const LogRecord& record) {
            if (record.level == LogLevel::Warning) warnings << record.message;
        });

        auto cleanup = startTask(runExitCleanup(container));
        // Stops 1 ms short of the expected end and then takes the last step: for the slow row the
        // task is unfinished at 399 ms and done at 400 ms. The row with 0 skips this, as it must
        // be done without any advance.
        if (endsAfterMs > 0) {
            rig.clock.advance(Millis(endsAfterMs - 1));
            QVERIFY(!cleanup->done);
            rig.clock.advance(1ms);
        }
        QVERIFY(cleanup->done);
        // Exactly one call: giving up on a slow announcement must not lead to a second attempt.
        QCOMPARE(rig.multicast->calls, QStringList{"exit"});
        QCOMPARE(warnings, warned ? QStringList{"Exit cleanup did not complete"} : QStringList{});
        // Claimed: the display going away after this sends no second one.
        QVERIFY(!FinalExitAnnouncement::ofProcess().claim());
    }

    // Commands answered just before quitting are in the store when the process ends, even
    // though the history's own write was not due yet.
    void storesThePendingHistory() {
        NearbyRig rig;
        rig.multicast->clock = &rig.clock;
        rig.nearby.scans().setMulticast(rig.multicast);
        TempStore store;
        AppContainer container;
        container.inject<ClockProvider>(unowned<Clock>(rig.clock));
        container.inject<NearbyDevicesProvider>(unowned(rig.nearby));
        container.inject<PersistenceProvider>(store.load());
        HistoryNotifier& history = container.read<HistoryProvider>();
        history.add(MediaAction::volumeUp, MediaHistoryDirection::incoming, MediaHistoryResult::performed, {}, {});
        // Shows that the entry is still only in memory. Without this check the test would also
        // pass if add() wrote at once and the clean-up did nothing.
        QVERIFY(store.load()->history().isEmpty());

        auto cleanup = startTask(runExitCleanup(container));
        // Checked with the clock unmoved, so the entry was written by the clean-up and not by the
        // history's own delayed write.
        QCOMPARE(store.load()->history().size(), 1);
        QVERIFY(!history.hasUnstoredChanges());
        QVERIFY(cleanup->done);
    }

    // A paired peer's latest hello and the user's last changes, answered and shown but still
    // waiting for the store when the quit comes, are in the file when the process ends.
    void storesTheChangesStillWaiting() {
        NearbyRig rig;
        rig.multicast->clock = &rig.clock;
        rig.nearby.scans().setMulticast(rig.multicast);
        TempStore store;
        const auto persistence = store.load();
        persistence->setDevices({toJsonText(PairedDevice{.id = QString(32, 'a'), .fingerprint = "fa", .alias = "A"}),
                                 toJsonText(PairedDevice{.id = QString(32, 'b'), .fingerprint = "fb", .alias = "B"})});
        // Puts the starting order, fa before fb, into the file first, so that the changes below
        // are the only ones left for the clean-up.
        persistence->waitForWrites();
        AppContainer container;
        container.inject<ClockProvider>(unowned<Clock>(rig.clock));
        container.inject<NearbyDevicesProvider>(unowned(rig.nearby));
        container.inject<PersistenceProvider>(persistence);
        PairedDevicesNotifier& paired = container.read<PairedDevicesProvider>();
        SettingsNotifier& settings = container.read<SettingsProvider>();
        // None of these tasks is awaited, which leaves their writes waiting when the clean-up
        // starts. The move puts fb at index 0 and fa behind it.
        runDetached(paired.move(QStringLiteral("fb"), 0), Logger("Test"), "move");
        // Fifty updates of the same peer in a row: the file must end with the last alias, "A 50",
        // and not with an earlier one written late.
        for (int i = 1; i <= 50; ++i)
            runDetached(paired.refreshPeer(Device{.ip = "192.168.1.9", .port = 41286, .fingerprint = "fa",
                                                  .alias = QStringLiteral("A %1").arg(i)}),
                        Logger("Test"), "refresh");
        runDetached(settings.toggle(&SettingsState::gridView), Logger("Test"), "grid");
        runDetached(settings.setPort(8080), Logger("Test"), "port");

        auto cleanup = startTask(runExitCleanup(container));
        QVERIFY(cleanup->done);
        QVERIFY(!paired.hasUnstoredChanges() && !settings.hasUnstoredChanges());
        const auto reloaded = store.load();
        // Still two devices: the refreshes changed the entry with fingerprint fa and added none.
        QCOMPARE(reloaded->devices().size(), 2);
        const auto first = fromJsonText<PairedDevice>(QStringView(reloaded->devices()[0]));
        const auto second = fromJsonText<PairedDevice>(QStringView(reloaded->devices()[1]));
        // B comes first because of the move. Had a refresh written back an older list, the order
        // or the alias would be wrong here.
        QCOMPARE(first.alias, QString("B"));
        QCOMPARE(second.alias, QString("A 50"));
        QVERIFY(reloaded->gridView());
        QCOMPARE(reloaded->port(), 8080);
    }
};

PLOVAXEN_TEST(TestExitCleanup)
#include "tst_exit_cleanup.moc"
