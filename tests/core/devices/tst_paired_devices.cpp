/*
 * Tests the stored list of paired devices: its order, its matching by fingerprint, and above all
 * how changes and file writes interleave. A change shows in the notifier's state at once, while
 * its task ends only when the file holds it or the write was refused. Changes made meanwhile wait
 * in order behind the write on its way. Most tests therefore build a Fixture, start operations,
 * check the visible state, then wait and read the file back through a fresh load. HeldWrites and a
 * blocked temporary file provide the failing writes.
 */
#include "TestMain.h"
#include "core/devices/PairedDevicesNotifier.h"
#include "core/devices/PairedDevicesProvider.h"
#include "core/logging/Log.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/Device.h"
#include "core/records/RecordJson.h"

#include "HeldWrites.h"
#include "TaskOutcome.h"
#include "TempStore.h"

#include <QDir>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// The id is the lowercased name repeated and cut to 32 characters: "A" gives 32 times "a", "B2"
// gives "b2" 16 times. Entries with different names thus differ in id even when they share a
// fingerprint.
PairedDevice entry(const QString& name, const QString& fingerprint) {
    return PairedDevice{.id = name.toLower().repeated(32).left(32),
                          .fingerprint = fingerprint,
                          .ip = QStringLiteral("192.168.1.10"),
                          .port = 41286,
                          .alias = name,
                          .deviceType = DeviceType::windows,
                          .deviceModel = QStringLiteral("Windows")};
}

// [A, B, C, D] with fingerprints "fa" .. "fd".
QList<PairedDevice> fourDevices() {
    return {entry("A", "fa"), entry("B", "fb"), entry("C", "fc"), entry("D", "fd")};
}

// Reduces a list to its names in order, which is what the reordering tests compare and what makes
// their failures readable.
QStringList aliases(const QList<PairedDevice>& list) {
    QStringList names;
    for (const auto& device : list) names.append(device.alias);
    return names;
}

// The peer "fb" as it reports itself, from `base` with `change` applied.
Device reported(const std::function<void(Device&)>& change = {}) {
    // These values equal what entry("B", "fb") holds, so an unchanged report brings nothing new
    // for the second seeded device.
    Device device{.ip = QStringLiteral("192.168.1.10"),
                  .port = 41286,
                  .fingerprint = QStringLiteral("fb"),
                  .alias = QStringLiteral("B"),
                  .deviceModel = QStringLiteral("Windows"),
                  .deviceType = DeviceType::windows};
    if (change) change(device);
    return device;
}

using Reported = std::function<void(Device&)>;

// Runs an operation of the list to its end: published once stored, or its failure rethrown.
void stored(QCoro::Task<> operation) { testing::waitForTask(std::move(operation)); }

// A store seeded with `devices`, and the list loaded over it.
struct Fixture {
    // The seed must be in the file before the list is created, because the list reads the
    // service's devices when constructed. Waiting for the write also makes sure that a later
    // markFile() is not overwritten by the seeding itself.
    explicit Fixture(const QList<PairedDevice>& devices = fourDevices()) {
        persistence = store.load();
        QStringList texts;
        for (const auto& device : devices) texts.append(toJsonText(device));
        persistence->setDevices(texts);
        persistence->waitForWrites();
        list = std::make_unique<PairedDevicesNotifier>(persistence);
    }

    // What a fresh start would read from the file.
    QList<PairedDevice> stored() {
        // Loads the store anew instead of asking `persistence`, whose memory could hold a change
        // that never reached the file.
        QList<PairedDevice> devices;
        for (const QString& text : store.load()->devices()) devices.append(fromJsonText<PairedDevice>(QStringView(text)));
        return devices;
    }

    // Marks the file so that a test can tell whether the list wrote it again.
    void markFile() {
        QByteArray raw = store.readRaw();
        // The service has already read the file and does not know of the marker, so its next write
        // replaces the content without it. The comma keeps the JSON valid as long as the object
        // has other members.
        raw.insert(raw.indexOf('{') + 1, "\"marker\":true,");
        store.writeRaw(raw);
    }
    bool fileRewritten() const { return !store.readRaw().contains("\"marker\""); }

    // Every later write fails: the store's temporary file cannot be created.
    void breakWrites() const { QVERIFY(QDir().mkpath(store.filePath() + ".tmp")); }

    // The order of the members matters: they are destroyed in reverse, so the list, which stores
    // its waiting changes as it ends, still finds the service and the file.
    testing::TempStore store;
    std::shared_ptr<PersistenceService> persistence;
    std::unique_ptr<PairedDevicesNotifier> list;
};

}  // namespace

// Lets a QTest column hold the function. The macro has to stand at global scope, hence after the
// unnamed namespace.
Q_DECLARE_METATYPE(Reported)

class TestPairedDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsTheStoredListInOrder() {
        Fixture f;
        QCOMPARE(f.list->state(), fourDevices());
    }

    // The fingerprint alone decides whether a device is known. The new entry's name and id differ
    // from those of the one it replaces, and its place in the list is kept.
    void upsertReplacesInPlaceOrAppends_data() {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("known at position 2: replaced in place") << "fc" << QStringList{"A", "B", "New", "D"};
        QTest::newRow("new fingerprint: appended") << "fe" << QStringList{"A", "B", "C", "D", "New"};
        QTest::newRow("differs only in letter case: the same device") << "FC" << QStringList{"A", "B", "New", "D"};
    }
    void upsertReplacesInPlaceOrAppends() {
        QFETCH(QString, fingerprint);
        QFETCH(QStringList, expected);
        Fixture f;
        int published = 0;
        auto sub = f.list->listen([&](const auto&, const auto&) { ++published; });
        stored(f.list->upsert(entry("New", fingerprint)));
        QCOMPARE(aliases(f.list->state()), expected);
        // One publication for one change: the end of the write does not publish the same list
        // again.
        QCOMPARE(published, 1);
        QCOMPARE(f.stored(), f.list->state());
    }

    void storesEveryMemberOfEachEntry() {
        // Starts from an empty list so that the one text in the file comes from upsert and not
        // from the seeding.
        Fixture f(QList<PairedDevice>{});
        stored(f.list->upsert(entry("A", "fa")));
        const QStringList texts = f.store.load()->devices();
        QCOMPARE(texts.size(), 1);
        const QString text = texts.first();
        // Members left at their defaults are written too, null ones included, so the keys must be
        // there even though entry() sets none of these but the type.
        for (const char* key : {"\"pairId\":null", "\"editedAlias\":null", "\"hideDevice\":false",
                                "\"remoteAllowFullScreen\":true", "\"deviceType\":\"windows\""})
            QVERIFY2(text.contains(QLatin1String(key)), qPrintable(text));
    }

    // `writes` tells whether the report should cause a write at all. An equal report, or one that
    // differs only in members the list does not take from peers, must leave the file untouched.
    void refreshPeerUpdatesOnlyWhatThePeerReports_data() {
        QTest::addColumn<Reported>("change");
        QTest::addColumn<bool>("writes");
        QTest::newRow("nothing new") << Reported() << false;
        QTest::newRow("new port") << Reported([](Device& d) { d.port = 50000; }) << true;
        QTest::newRow("new address") << Reported([](Device& d) { d.ip = "192.168.1.77"; }) << true;
        QTest::newRow("new alias") << Reported([](Device& d) { d.alias = "Bee"; }) << true;
        QTest::newRow("volume no longer allowed") << Reported([](Device& d) { d.allowVolume = false; }) << true;
        QTest::newRow("model and type are not taken")
            << Reported([](Device& d) {
                   d.deviceModel = "Linux";
                   d.deviceType = DeviceType::linux;
               })
            << false;
    }
    void refreshPeerUpdatesOnlyWhatThePeerReports() {
        QFETCH(Reported, change);
        QFETCH(bool, writes);
        QList<PairedDevice> seeded = fourDevices();
        // These four members are set on this side and are no part of what a refresh takes over;
        // values other than the defaults make it visible if a refresh reset them.
        seeded[1].pairId = QStringLiteral("feedfacefeedfacefeedfacefeedface");
        seeded[1].editedAlias = QStringLiteral("Living room");
        seeded[1].hideDevice = true;
        seeded[1].allowOpenUrl = false;
        Fixture f(seeded);
        f.markFile();
        const Device peer = reported(change);
        stored(f.list->refreshPeer(peer));

        QCOMPARE(f.fileRewritten(), writes);
        QList<PairedDevice> expected = seeded;
        if (writes) {
            expected[1].alias = peer.alias;
            expected[1].ip = peer.ip;
            expected[1].port = peer.port;
            // What the peer allows is kept under the entry's remote member; the entry's own
            // permission is a different one and stays as it was.
            expected[1].remoteAllowVolume = peer.allowVolume;
        }
        QCOMPARE(f.list->state(), expected);
        QCOMPARE(f.stored(), expected);
    }

    void refreshPeerIgnoresUnknownPeers() {
        Fixture f;
        f.markFile();
        // The changed port matters: it would cause a write if the report were matched to some
        // entry, and an added entry would show in the state.
        stored(f.list->refreshPeer(reported([](Device& d) {
            d.fingerprint = "ff";
            d.port = 50000;
        })));
        QVERIFY(!f.fileRewritten());
        QCOMPARE(f.list->state(), fourDevices());
    }

    // Unlike refreshPeer, a removal writes the file even if the list stays the same, as the
    // "absent" row shows.
    void removeWhereStoresEvenWithoutAMatch_data() {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("present") << "fb" << QStringList{"A", "C", "D"};
        QTest::newRow("absent") << "ff" << QStringList{"A", "B", "C", "D"};
        QTest::newRow("other letter case") << "FB" << QStringList{"A", "C", "D"};
    }
    void removeWhereStoresEvenWithoutAMatch() {
        QFETCH(QString, fingerprint);
        QFETCH(QStringList, expected);
        Fixture f;
        f.markFile();
        stored(f.list->removeWhere(fingerprint));
        QVERIFY(f.fileRewritten());
        QCOMPARE(aliases(f.list->state()), expected);
        QCOMPARE(aliases(f.stored()), expected);
    }

    void removeWhereDropsEveryEntryWithTheFingerprint() {
        // The list accepts a stored file with a repeated fingerprint as it is, so a removal must
        // not stop at the first match.
        Fixture f({entry("A", "fa"), entry("B", "fb"), entry("B2", "fb")});
        stored(f.list->removeWhere(QStringLiteral("fb")));
        QCOMPARE(aliases(f.list->state()), QStringList{"A"});
    }

    // `to` is the position in the finished list. For "A to 2", taking A out leaves B, C, D, and
    // putting it back at index 2 gives B, C, A, D. A fingerprint that is not in the list is no
    // error, since the device may have been removed meanwhile.
    void moveReorders_data() {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("A to 2") << "fa" << 2 << QStringList{"B", "C", "A", "D"};
        QTest::newRow("D to 1") << "fd" << 1 << QStringList{"A", "D", "B", "C"};
        QTest::newRow("to the end") << "fb" << 3 << QStringList{"A", "C", "D", "B"};
        QTest::newRow("in place") << "fc" << 2 << QStringList{"A", "B", "C", "D"};
        QTest::newRow("other letter case") << "FD" << 0 << QStringList{"D", "A", "B", "C"};
        QTest::newRow("gone meanwhile: nothing moves") << "ff" << 0 << QStringList{"A", "B", "C", "D"};
    }
    void moveReorders() {
        QFETCH(QString, fingerprint);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        Fixture f;
        stored(f.list->move(fingerprint, to));
        QCOMPARE(aliases(f.list->state()), expected);
        QCOMPARE(aliases(f.stored()), expected);
    }

    // Four devices have the positions 0 to 3, so 4 is already outside. The error reaches the
    // caller through the task, and neither the state nor the file changes.
    void moveOutsideTheListChangesNothing_data() {
        QTest::addColumn<int>("to");
        QTest::newRow("past the end") << 4;
        QTest::newRow("negative") << -1;
    }
    void moveOutsideTheListChangesNothing() {
        QFETCH(int, to);
        Fixture f;
        f.markFile();
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, stored(f.list->move(QStringLiteral("fa"), to)));
        QVERIFY(!f.fileRewritten());
        QCOMPARE(f.list->state(), fourDevices());
    }

    // Changes made before the ones ahead of them are stored (a held Ctrl+Up repeating, a drop
    // followed by a quick key press, a pairing landing meanwhile) each start from where the ones
    // before left the list, show at once, and end stored in that order.
    void quickChangesBuildOnEachOther_data() {
        // A step is "fingerprint position" for a move, "pair fingerprint" for an upsert of "E", or
        // "remove fingerprint".
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        // The first step gives A, B, D, C and the second A, D, B, C. Had the second started from
        // the stored list, the result would be the same; the next row and the ones with a pairing
        // or a removal tell the difference.
        QTest::newRow("Ctrl+Up twice on the last row") << QStringList{"fd 2", "fd 1"} << QStringList{"A", "D", "B", "C"};
        QTest::newRow("Ctrl+Up three times on the last row")
            << QStringList{"fd 2", "fd 1", "fd 0"} << QStringList{"D", "A", "B", "C"};
        QTest::newRow("a drop to the top, then Ctrl+Down")
            << QStringList{"fc 0", "fc 1"} << QStringList{"A", "C", "B", "D"};
        // D goes first, then E is appended to give D, A, B, C, E, and the last step moves E to
        // position 1. That step needs the pairing to be visible already, though it is not stored.
        QTest::newRow("a pairing between two moves")
            << QStringList{"fd 0", "pair fe", "fe 1"} << QStringList{"D", "E", "A", "B", "C"};
        // After D, A, B, C the removal leaves D, B, C. Position 2 is now the last one, so D ends
        // behind C.
        QTest::newRow("a removal between two moves")
            << QStringList{"fd 0", "remove fa", "fd 2"} << QStringList{"B", "C", "D"};
    }
    void quickChangesBuildOnEachOther() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        Fixture f;
        // The tasks are collected without being waited for, so no event loop runs between the
        // steps and the later ones really do meet an unfinished write.
        std::vector<QCoro::Task<>> changes;
        for (const QString& step : steps) {
            const QStringList words = step.split(' ');
            if (words[0] == "pair")
                changes.push_back(f.list->upsert(entry("E", words[1])));
            else if (words[0] == "remove")
                changes.push_back(f.list->removeWhere(words[1]));
            else
                changes.push_back(f.list->move(words[0], words[1].toInt()));
        }
        // None is stored yet: the first write is on its way, the rest wait for it.
        QVERIFY(f.list->hasUnstoredChanges());
        QCOMPARE(f.list->waitingChanges(), qsizetype(steps.size() - 1));
        // The state already shows the result of all steps; the same list is expected again once
        // everything is stored.
        QCOMPARE(aliases(f.list->state()), expected);
        for (auto& change : changes) stored(std::move(change));
        QCOMPARE(aliases(f.list->state()), expected);
        QCOMPARE(aliases(f.stored()), expected);
    }

    // A peer that says hello again and again keeps one refresh waiting, whatever the rate: each
    // new one takes the place of the one before, and the last is what is stored.
    void refreshesOfOnePeerWaitAsOne() {
        Fixture f;
        std::vector<QCoro::Task<>> refreshes;
        for (int i = 1; i <= 1000; ++i)
            refreshes.push_back(f.list->refreshPeer(reported([i](Device& d) { d.alias = QStringLiteral("B %1").arg(i); })));
        // The first refresh is in the write on its way and no longer replaceable. The other 999
        // share one place behind it.
        QCOMPARE(f.list->waitingChanges(), qsizetype(1));
        QCOMPARE(f.list->state()[1].alias, QString("B 1000"));
        // Another peer's refresh and the user's change wait beside it.
        refreshes.push_back(f.list->refreshPeer(reported([](Device& d) {
            d.fingerprint = "fc";
            d.alias = "Cee";
        })));
        refreshes.push_back(f.list->move(QStringLiteral("fa"), 3));
        refreshes.push_back(f.list->refreshPeer(reported([](Device& d) { d.alias = QStringLiteral("B last"); })));
        // One refresh for "fb", one for "fc" and the move. "B last" takes the place of "B 1000"
        // although other changes were made in between, so it adds none.
        QCOMPARE(f.list->waitingChanges(), qsizetype(3));
        // Every task has to end, also those of refreshes that were replaced; one left hanging
        // would stop the test here.
        for (auto& refresh : refreshes) stored(std::move(refresh));
        QCOMPARE(aliases(f.list->state()), (QStringList{"B last", "Cee", "D", "A"}));
        QCOMPARE(f.stored(), f.list->state());
    }

    // Callers that do not wait for each other (a pairing, a peer's hello, the user's reordering)
    // each change the list the one before left, so no change is lost.
    void overlappingOperationsKeepEveryChange() {
        Fixture f;
        auto adding = f.list->upsert(entry("E", "fe"));
        auto refreshing = f.list->refreshPeer(reported([](Device& d) { d.port = 50000; }));
        // Position 4 exists only because "E" was added just before. The list goes from A, B, C, D,
        // E to B, C, D, E, A, and the removal of "fc" then leaves B, D, E, A.
        auto moving = f.list->move(QStringLiteral("fa"), 4);
        auto removing = f.list->removeWhere(QStringLiteral("fc"));
        stored(std::move(adding));
        stored(std::move(refreshing));
        stored(std::move(moving));
        stored(std::move(removing));
        QCOMPARE(aliases(f.list->state()), (QStringList{"B", "D", "E", "A"}));
        // B has moved to the front by now, and still carries the port from the refresh made before
        // the move.
        QCOMPARE(f.list->state()[0].port, 50000);
        QCOMPARE(f.stored(), f.list->state());
    }

    // A change shows at once; one the store refuses is taken back, and the list is what the file
    // holds again.
    void failedWriteIsTakenBack() {
        Fixture f;
        QList<QStringList> published;
        auto sub = f.list->listen([&](const auto&, const auto& next) { published.append(aliases(next)); });
        // Broken only after the fixture is complete, since the seeding has to reach the file
        // first.
        f.breakWrites();
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, stored(f.list->upsert(entry("New", "fe"))));
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, stored(f.list->removeWhere(QStringLiteral("fa"))));
        // Two publications for each operation: the change as it is made, then the old list when
        // the write is refused. The removal starts again from all four devices, which shows that
        // the failed upsert left nothing behind.
        QCOMPARE(published, (QList<QStringList>{{"A", "B", "C", "D", "New"},
                                                {"A", "B", "C", "D"},
                                                {"B", "C", "D"},
                                                {"A", "B", "C", "D"}}));
        QCOMPARE(f.list->state(), fourDevices());
        // The service's own copy is back to four as well, so a later write cannot bring in the
        // refused entry.
        QCOMPARE(f.persistence->devices().size(), 4);
    }

    // When the write on its way is refused, the changes that wait behind it are made again on
    // the list the file holds, and stored; one that no longer fits fails on its own.
    void changesBehindARefusedWriteAreMadeAgain() {
        Fixture f;
        // Keeps the pairing's write from ending until release(), after which that write fails.
        // Without the hold it could end before the two moves are queued behind it.
        HeldWrites held(f.store.filePath());
        // startTask lets the operation run without waiting and records its end, so success and
        // failure can be examined later for each one.
        auto pairing = startTask(f.list->upsert(entry("E", "fe")));
        auto toTheTop = startTask(f.list->move(QStringLiteral("fd"), 0));
        auto toTheEnd = startTask(f.list->move(QStringLiteral("fe"), 4));
        // All three changes show while nothing is stored: E is appended, D goes to the top, and E
        // is already at position 4.
        QCOMPARE(aliases(f.list->state()), (QStringList{"D", "A", "B", "C", "E"}));
        held.release();
        QTRY_VERIFY(pairing->done && toTheTop->done && toTheEnd->done);
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, pairing->rethrow());
        QCOMPARE(toTheTop->errorText(), QString());
        // With the pairing taken back the list has the positions 0 to 3, so 4 is out of range. An
        // unknown fingerprint alone would have been ignored; the range is checked for it all the
        // same.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, toTheEnd->rethrow());
        QCOMPARE(aliases(f.list->state()), (QStringList{"D", "A", "B", "C"}));
        QCOMPARE(aliases(f.stored()), (QStringList{"D", "A", "B", "C"}));
    }

    // The exit stores what is still waiting, and so does the list's end.
    void flushStoresWhatWaits() {
        // flush() returns only when both the write on its way and the changes behind it are in the
        // file. The tasks are checked directly afterwards, without a QTRY, because no event loop
        // may be needed for them to end.
        Fixture f;
        auto refreshing = startTask(f.list->refreshPeer(reported([](Device& d) { d.alias = QStringLiteral("Bee"); })));
        auto moving = startTask(f.list->move(QStringLiteral("fd"), 0));
        f.list->flush();
        QVERIFY(refreshing->done && moving->done);
        QVERIFY(!f.list->hasUnstoredChanges());
        QCOMPARE(aliases(f.stored()), (QStringList{"D", "A", "Bee", "C"}));

        auto removing = startTask(f.list->removeWhere(QStringLiteral("fa")));
        // Destroying the list has to store the removal and end its task, as a caller may still
        // hold that task.
        f.list.reset();
        QVERIFY(removing->done);
        QCOMPARE(aliases(f.stored()), (QStringList{"D", "Bee", "C"}));
    }

    // A damaged item costs only itself, is reported, and stays in the file until the list changes.
    void undecodableItemsAreSkippedWithAWarning() {
        // Built by hand instead of with Fixture, because the log listener must be in place before
        // the list is constructed and reports the damaged items.
        testing::TempStore store;
        auto persistence = store.load();
        // Item 1 is no JSON at all. Item 2 is valid JSON, but its port is the text "80" where a
        // number is needed. Intact entries stand before and after them, so loading has to go on
        // past a failure.
        QStringList texts{toJsonText(entry("A", "fa")), QStringLiteral("{not json"),
                          QStringLiteral(R"({"id":"x","fingerprint":"fz","ip":"1.2.3.4","port":"80","alias":"Z",)"
                                         R"("deviceType":"windows","deviceModel":null})"),
                          toJsonText(entry("B", "fb"))};
        persistence->setDevices(texts);
        persistence->waitForWrites();
        QList<LogRecord> warnings;
        auto token = LogRoot::addListener([&](const LogRecord& record) {
            if (record.level == LogLevel::Warning) warnings.append(record);
        });
        PairedDevicesNotifier list(persistence);
        QCOMPARE(aliases(list.state()), (QStringList{"A", "B"}));
        QCOMPARE(warnings.size(), 2);
        // Items are counted from 0 in the stored list, damaged ones included, so the number leads
        // to the right place in the file.
        QVERIFY2(warnings[0].message.contains("item 1") && warnings[1].message.contains("item 2"),
                 qPrintable(warnings[0].message));
        QVERIFY2(warnings[1].error.contains("port"), qPrintable(warnings[1].error));
        // Loading alone writes nothing: all four texts are still there, though the list shows two
        // devices.
        QCOMPARE(store.load()->devices(), texts);
    }

    void providerLoadsFromTheInjectedStore() {
        Fixture f({entry("A", "fa")});
        AppContainer container;
        // The service has to be injected before the first read, which creates the list from
        // whatever PersistenceProvider gives at that moment.
        container.inject<PersistenceProvider>(f.persistence);
        QCOMPARE(aliases(container.read<PairedDevicesProvider>().state()), QStringList{"A"});
    }
};

PLOVAXEN_TEST(TestPairedDevices)
#include "tst_paired_devices.moc"
