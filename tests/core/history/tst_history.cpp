/*
 * Checks how media commands are recorded, folded, published and stored, from a call on the history
 * notifier to the text in the file. A Fixture seeds a temporary store, then builds the notifier on
 * a fake clock, so tests move time by hand. Published entries are read from state() or a listener,
 * stored ones by loading the store again. Writes are delayed and run on a worker, so a test has to
 * advance the clock and wait, or call flush(), before it compares the two.
 */
#include "TestMain.h"
#include "core/history/HistoryNotifier.h"
#include "core/history/HistoryProvider.h"
#include "core/logging/Log.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/PairedDevice.h"
#include "core/records/RecordJson.h"
#include "core/settings/SettingsState.h"

#include "FakeClock.h"
#include "TempStore.h"

#include <QDir>
#include <QtTest>

#include <stdexcept>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

// Generated ids cannot be predicted, so tests check their form: exactly 32 lowercase hex digits,
// anchored at both ends.
const QRegularExpression kIdForm(QStringLiteral("^[0-9a-f]{32}$"));

// Carries both an alias and an edited alias, so a recorded "Office" proves that the edited name
// wins over "desk-pc".
PairedDevice office() {
    return PairedDevice{.id = QStringLiteral("0123456789abcdef0123456789abcdef"),
                          .fingerprint = QStringLiteral("f0"),
                          .ip = QStringLiteral("192.168.1.20"),
                          .port = 41286,
                          .alias = QStringLiteral("desk-pc"),
                          .deviceType = DeviceType::windows,
                          .deviceModel = QStringLiteral("Windows"),
                          .editedAlias = QStringLiteral("Office")};
}

// The number n fixes id, time and address: 12 gives an id of thirty zeros and "12", 08:00:12 and
// 10.0.0.12. Different numbers give different addresses, and the command is next, so a volume-up
// sent by a test starts a row of its own instead of folding into a seeded one.
MediaHistoryEntry storedEntry(int n) {
    return MediaHistoryEntry{.id = QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0')),
                             .command = MediaAction::next,
                             .direction = MediaHistoryDirection::outgoing,
                             .result = MediaHistoryResult::performed,
                             .timestamp = QDateTime(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC).addSecs(n),
                             .ip = QStringLiteral("10.0.0.%1").arg(n)};
}

struct Fixture {
    // Takes the seeded entries newest first, the order in which the notifier lists them. The depth
    // goes into the settings as given, so tests can pass values outside the accepted range.
    explicit Fixture(const QList<MediaHistoryEntry>& seeded = {}, int depth = 200) {
        persistence = store.load();
        QStringList texts;
        for (const auto& entry : seeded) texts.append(toJsonText(entry));
        persistence->setHistory(texts);
        // The seed has to be on disk before a test marks or reads the file; a late seed write
        // would wipe the marker and look like a write by the notifier.
        persistence->waitForWrites();
        SettingsState initial;
        initial.historyDepth = depth;
        settings = std::make_shared<ValueNotifier<SettingsState>>(initial);
        history = std::make_unique<HistoryNotifier>(persistence, settings, clock);
    }

    // Works on a copy and sets it in one step, so the notifier goes from one complete state to the
    // next.
    void setSettings(const std::function<void(SettingsState&)>& change) {
        SettingsState next = settings->state();
        change(next);
        settings->set(next);
    }

    // Records a command sent to a peer.
    void send(MediaAction command, const QString& fingerprint = QStringLiteral("f0"),
              const QString& ip = QStringLiteral("192.168.1.20"), HistoryDetails details = {}) {
        // Only the fingerprint of the device is replaced; alias and type stay those of office().
        // The address recorded is the ip argument, so a test can vary peer and address separately.
        PairedDevice device = office();
        device.fingerprint = fingerprint;
        history->recordOutgoing(device, command, ip, MediaHistoryResult::performed, details);
    }

    // What the store holds once the pending write is due and done.
    QList<MediaHistoryEntry> written() {
        // The delay counts from the first unstored change, so one full delay makes any pending
        // write due. The clock stays advanced, and commands sent afterwards get later timestamps.
        clock.advance(HistoryNotifier::kWriteDelay);
        waitForWrite();
        return stored();
    }
    // The write runs on a worker; its end reaches the notifier through the event loop.
    void waitForWrite() { QVERIFY(QTest::qWaitFor([this] { return !history->isWriting(); })); }

    // Goes through a new load() instead of the fixture's persistence, so the result shows what
    // reached the file and not what is still in memory.
    QList<MediaHistoryEntry> stored() {
        QList<MediaHistoryEntry> entries;
        for (const QString& text : store.load()->history())
            entries.append(fromJsonText<MediaHistoryEntry>(QStringView(text)));
        return entries;
    }

    // Adds a member that a write by the service does not keep: {"a":1} becomes
    // {"marker":true,"a":1}. This reveals a write even when it stores the same entries. Call it
    // with no write in progress, or that write may remove the marker at once.
    void markFile() {
        QByteArray raw = store.readRaw();
        raw.insert(raw.indexOf('{') + 1, "\"marker\":true,");
        store.writeRaw(raw);
    }
    // Stays true after a write until markFile() is called again, so counting several writes needs
    // a new mark after each.
    bool fileRewritten() const { return !store.readRaw().contains("\"marker\""); }

    // A directory created at this path makes the store's writes fail until it is removed.
    QString brokenPath() const { return store.filePath() + ".tmp"; }

    // Members are destroyed in reverse order. The notifier stores pending changes when it is
    // destroyed, so it is declared last and goes while settings, persistence, clock and store
    // still exist.
    testing::TempStore store;
    testing::FakeClock clock;
    std::shared_ptr<PersistenceService> persistence;
    std::shared_ptr<ValueNotifier<SettingsState>> settings;
    std::unique_ptr<HistoryNotifier> history;
};

// seededEntries(3) holds the entries 3, 2, 1, so index 0 is storedEntry(count) and a cut at the
// old end drops storedEntry(1) first.
QList<MediaHistoryEntry> seededEntries(int count) {
    QList<MediaHistoryEntry> entries;
    for (int n = count; n >= 1; --n) entries.append(storedEntry(n));  // newest first
    return entries;
}

}  // namespace

// QtTest runs the private slots as tests; a slot ending in _data supplies the rows for the slot of
// the same name. Each test builds its own store and notifier, so none depends on the order of the
// others.
class TestHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordsOutgoingCommandsNewestFirst() {
        Fixture f;
        f.send(MediaAction::volumeUp);
        f.clock.advance(2s);
        f.send(MediaAction::mute, QStringLiteral("f0"), QStringLiteral("192.168.1.20"), {.systemMuted = true});
        const auto& list = f.history->state();
        QCOMPARE(list.size(), 2);
        const MediaHistoryEntry& newest = list[0];
        QVERIFY(kIdForm.match(newest.id).hasMatch());
        QVERIFY(newest.id != list[1].id);
        // The id is copied from the actual entry because it is generated; the other fields are
        // fixed. The time is the fake clock's start, 10:00:00, plus the 2 s advanced before the
        // mute.
        QCOMPARE(newest, (MediaHistoryEntry{.id = newest.id,
                                            .command = MediaAction::mute,
                                            .direction = MediaHistoryDirection::outgoing,
                                            .result = MediaHistoryResult::performed,
                                            .timestamp = QDateTime(QDate(2025, 3, 1), QTime(10, 0, 2), Qt::UTC),
                                            .fingerprint = QStringLiteral("f0"),
                                            .alias = QStringLiteral("Office"),
                                            .deviceType = DeviceType::windows,
                                            .ip = QStringLiteral("192.168.1.20"),
                                            .systemMuted = true}));
        QCOMPARE(list[1].command, MediaAction::volumeUp);
        QCOMPARE(f.written(), list.toList());
    }

    void storesEverySixteenMembers() {
        Fixture f;
        f.send(MediaAction::next);
        // Writes without moving the clock, so the file can be read on the next line.
        f.history->flush();
        const QStringList texts = f.store.load()->history();
        QCOMPARE(texts.size(), 1);
        const auto object = boost::json::parse(texts.first().toStdString()).as_object();
        // Fields without a value are written as null, not left out, so even a plain next has the
        // full set. Leaving out nulls would change the stored format and fail here.
        QCOMPARE(int(object.size()), 16);
        QVERIFY(object.at("statusCode").is_null());
        QVERIFY(object.at("playbackState").is_null());
        QCOMPARE(object.at("count").as_int64(), 1);
    }

    void recordsIncomingCommands_data() {
        QTest::addColumn<bool>("known");
        QTest::newRow("from a paired device") << true;
        QTest::newRow("from an unknown sender") << false;
    }
    void recordsIncomingCommands() {
        QFETCH(bool, known);
        Fixture f;
        f.history->recordIncoming(
            MediaAction::openUrl, QStringLiteral("192.168.1.99"), MediaHistoryResult::ignored,
            known ? std::optional(office()) : std::nullopt,
            {.statusCode = 403, .reason = QStringLiteral("no-permission"), .url = QStringLiteral("https://a.example/")});
        const MediaHistoryEntry entry = f.history->state().value(0);
        QCOMPARE(entry.direction, MediaHistoryDirection::incoming);
        QCOMPARE(entry.result, MediaHistoryResult::ignored);
        QCOMPARE(entry.ip, QStringLiteral("192.168.1.99"));
        // An unknown sender leaves alias, fingerprint and type without a value instead of with
        // empty text.
        QCOMPARE(entry.alias, known ? std::optional<QString>("Office") : std::nullopt);
        QCOMPARE(entry.fingerprint, known ? std::optional<QString>("f0") : std::nullopt);
        QCOMPARE(entry.deviceType, known ? std::optional(DeviceType::windows) : std::nullopt);
        QCOMPARE(entry.statusCode, 403);
        QCOMPARE(entry.reason, QStringLiteral("no-permission"));
        QCOMPARE(entry.url, QStringLiteral("https://a.example/"));
    }

    // Three volume-ups in a row to one peer: one entry that keeps the first id and counts three.
    void repeatsFoldIntoTheNewestEntry() {
        Fixture f;
        f.send(MediaAction::volumeUp);
        const QString firstId = f.history->state().first().id;
        f.clock.advance(1s);
        f.send(MediaAction::volumeUp);
        f.clock.advance(1s);
        f.send(MediaAction::volumeUp);
        QCOMPARE(f.history->state().size(), 1);
        const MediaHistoryEntry folded = f.history->state().first();
        QCOMPARE(folded.count, 3);
        QCOMPARE(folded.id, firstId);
        // Folding moves the time forward to the last repeat, here two steps of 1 s after 10:00:00,
        // while the id stays that of the first.
        QCOMPARE(folded.timestamp, QDateTime(QDate(2025, 3, 1), QTime(10, 0, 2), Qt::UTC));
        QCOMPARE(f.written(), f.history->state().toList());
    }

    void onlyTheNewestEntryFolds_data() {
        QTest::addColumn<QStringList>("fingerprints");
        QTest::addColumn<QStringList>("ips");
        // Counts are listed in the order of sending, oldest row first.
        QTest::addColumn<QList<int>>("counts");
        // The third command equals the first, but B is the newest entry by then, so A gets a new
        // row instead of raising the old count.
        QTest::newRow("A, B, A") << QStringList{"fa", "fb", "fa"} << QStringList{"1.1.1.1", "1.1.1.2", "1.1.1.1"}
                                 << QList<int>{1, 1, 1};
        QTest::newRow("A, A, B") << QStringList{"fa", "fa", "fb"} << QStringList{"1.1.1.1", "1.1.1.1", "1.1.1.2"}
                                 << QList<int>{2, 1};
        QTest::newRow("one peer, two addresses") << QStringList{"fa", "fa"} << QStringList{"1.1.1.1", "1.1.1.9"}
                                                 << QList<int>{1, 1};
    }
    void onlyTheNewestEntryFolds() {
        QFETCH(QStringList, fingerprints);
        QFETCH(QStringList, ips);
        QFETCH(QList<int>, counts);
        Fixture f;
        for (qsizetype i = 0; i < fingerprints.size(); ++i) f.send(MediaAction::volumeUp, fingerprints[i], ips[i]);
        QList<int> actual;
        // state() runs newest first, so prepending restores the order of sending: for A, A, B it
        // yields 1, 2 and the result is 2, 1.
        for (const auto& entry : f.history->state()) actual.prepend(entry.count);
        QCOMPARE(actual, counts);
    }

    void playPauseWithKnownStatesKeepsItsRows() {
        Fixture f;
        f.send(MediaAction::playPause, "f0", "1.1.1.1", {.playbackState = MediaHistoryPlaybackState::playing});
        f.send(MediaAction::playPause, "f0", "1.1.1.1", {.playbackState = MediaHistoryPlaybackState::paused});
        QCOMPARE(f.history->state().size(), 2);
        // The newest entry has a known state and this command has none, so it starts a third row.
        // The next one, also without a state, folds into it and brings its count to 2.
        f.send(MediaAction::playPause, "f0", "1.1.1.1");
        f.send(MediaAction::playPause, "f0", "1.1.1.1");
        QCOMPARE(f.history->state().size(), 3);
        QCOMPARE(f.history->state().first().count, 2);
    }

    // Listeners get the list before and after each command; a list once published keeps its
    // entries while the history goes on changing, as the lists share most of them.
    void publishedListsKeepTheirEntries_data() {
        QTest::addColumn<int>("seeded");
        QTest::addColumn<QStringList>("ips");
        QTest::addColumn<QList<int>>("newestCounts");  // after each command
        QTest::addColumn<QList<int>>("sizes");
        // At depth 1000 each new entry pushes out the oldest, so the size stays the same while the
        // contents shift.
        QTest::newRow("new entries into a full history")
            << 1000 << QStringList{"10.9.0.1", "10.9.0.2", "10.9.0.3"} << QList<int>{1, 1, 1} << QList<int>{1000, 1000, 1000};
        QTest::newRow("repeats fold in a full history")
            << 1000 << QStringList{"10.9.0.1", "10.9.0.1", "10.9.0.1"} << QList<int>{1, 2, 3} << QList<int>{1000, 1000, 1000};
        // The first command grows the list from 3 to 4, the second folds and leaves it at 4, and
        // the third, to another address, makes 5.
        QTest::newRow("a short history grows and folds")
            << 3 << QStringList{"10.9.0.1", "10.9.0.1", "10.9.0.2"} << QList<int>{1, 2, 1} << QList<int>{4, 4, 5};
    }
    void publishedListsKeepTheirEntries() {
        QFETCH(int, seeded);
        QFETCH(QStringList, ips);
        QFETCH(QList<int>, newestCounts);
        QFETCH(QList<int>, sizes);
        Fixture f(seededEntries(seeded), 1000);
        // Holds each published list twice: as the list object itself and as a plain copy made
        // while the listener runs. The copy is the reference for what the list contained at that
        // moment.
        struct Told {
            ChunkedList<MediaHistoryEntry> previous, next;
            QList<MediaHistoryEntry> previousThen, nextThen;
        };
        std::vector<Told> told;
        auto sub = f.history->listen([&](const auto& previous, const auto& next) {
            told.push_back({previous, next, previous.toList(), next.toList()});
        });
        for (const QString& ip : ips) f.send(MediaAction::volumeUp, QStringLiteral("f0"), ip);

        QCOMPARE(qsizetype(told.size()), ips.size());
        QCOMPARE(told.front().previousThen, seededEntries(seeded));
        for (size_t i = 0; i < told.size(); ++i) {
            // Compared only after all commands are done. If folding or cutting changed entries in
            // place that an earlier list shares, that list would no longer match its copy.
            QCOMPARE(told[i].previous.toList(), told[i].previousThen);
            QCOMPARE(told[i].next.toList(), told[i].nextThen);
            // The list given as previous has to be the one last given as next, so no change goes
            // by without a notification.
            if (i > 0) QCOMPARE(told[i].previousThen, told[i - 1].nextThen);
            QCOMPARE(int(told[i].nextThen.size()), sizes[qsizetype(i)]);
            QCOMPARE(told[i].nextThen.first().count, newestCounts[qsizetype(i)]);
        }
        QCOMPARE(f.written(), told.back().nextThen);
    }

    // The depth is held between 10 and 1000, and the cut happens on recording. In the first row,
    // 20 seeded entries and one command make 21, which are cut to 10.
    void theListIsCutToTheClampedDepth_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("seeded");
        QTest::addColumn<int>("expected");
        QTest::newRow("5 behaves as 10") << 5 << 20 << 10;
        QTest::newRow("5000 behaves as 1000") << 5000 << 1005 << 1000;
        QTest::newRow("the default 200") << 200 << 250 << 200;
        QTest::newRow("below the depth the list grows") << 200 << 3 << 4;
    }
    void theListIsCutToTheClampedDepth() {
        QFETCH(int, depth);
        QFETCH(int, seeded);
        QFETCH(int, expected);
        Fixture f(seededEntries(seeded), depth);
        QCOMPARE(f.history->state().size(), seeded);  // loading trims nothing
        f.send(MediaAction::volumeUp);
        QCOMPARE(f.history->state().size(), expected);
        QCOMPARE(f.history->state().first().command, MediaAction::volumeUp);
        // The newest seeded entry comes right after the new one, so the cut took entries from the
        // old end.
        QCOMPARE(f.history->state().value(1), storedEntry(seeded));
        QCOMPARE(f.written().size(), expected);
    }

    void twelveInsertsWithDepthTenKeepTheTenNewest() {
        Fixture f({}, 10);
        for (int i = 1; i <= 12; ++i) f.send(MediaAction::next, "f0", QStringLiteral("10.1.1.%1").arg(i));
        QStringList ips;
        for (const auto& entry : f.history->state()) ips.append(*entry.ip);
        QCOMPARE(ips.size(), 10);
        QCOMPARE(ips.first(), QStringLiteral("10.1.1.12"));
        QCOMPARE(ips.last(), QStringLiteral("10.1.1.3"));
    }

    void savingOffRecordsNothing() {
        Fixture f(seededEntries(3));
        f.setSettings([](SettingsState& s) { s.saveHistory = false; });
        f.markFile();
        int published = 0;
        auto sub = f.history->listen([&](const auto&, const auto&) { ++published; });
        f.send(MediaAction::volumeUp);
        // Goes past the write delay, so a write that had been scheduled by mistake would have
        // started by now.
        f.clock.advance(1s);
        QCOMPARE(published, 0);
        QVERIFY(!f.fileRewritten());
        QCOMPARE(f.history->state().toList(), seededEntries(3));

        f.history->removeEntry(storedEntry(2).id);  // removing still works
        QCOMPARE(f.history->state().toList(), (QList<MediaHistoryEntry>{storedEntry(3), storedEntry(1)}));
        // The setting stops recording only: a removal is still published and written.
        QCOMPARE(f.written(), f.history->state().toList());
    }

    void removesAndClears() {
        Fixture f(seededEntries(5));
        f.history->removeWhere([](const MediaHistoryEntry& e) { return e.ip->endsWith(u'2') || e.ip->endsWith(u'4'); });
        QCOMPARE(f.history->state().toList(), (QList<MediaHistoryEntry>{storedEntry(5), storedEntry(3), storedEntry(1)}));
        // An id that matches no entry leaves the list as it is.
        f.history->removeEntry(QStringLiteral("no such id"));
        QCOMPARE(f.history->state().size(), 3);
        QCOMPARE(f.written(), f.history->state().toList());
        f.history->clearAll();
        QVERIFY(f.history->state().isEmpty());
        QVERIFY(f.written().isEmpty());
    }

    // Changes are published at once, in call order, and stored together kWriteDelay after the
    // first of them: a reply that records a command does not wait for the disk.
    void changesArePublishedAtOnceAndStoredTogether() {
        Fixture f(seededEntries(2));
        f.markFile();
        QList<int> sizes;
        auto sub = f.history->listen([&](const auto&, const auto& next) { sizes.append(int(next.size())); });
        f.history->add(MediaAction::next, MediaHistoryDirection::local, MediaHistoryResult::performed, {}, {});
        f.history->clearAll();
        f.history->add(MediaAction::previous, MediaHistoryDirection::local, MediaHistoryResult::performed, {}, {});
        // Two seeded entries and one added make 3, clearing gives 0, and the last add gives 1.
        // Merging these steps into one notification would hide the cleared list from listeners.
        QCOMPARE(sizes, (QList<int>{3, 0, 1}));
        QCOMPARE(f.history->state().first().command, MediaAction::previous);
        QVERIFY(f.history->hasUnstoredChanges());

        // The clock has not moved since the first of the three changes, so one millisecond less
        // than the delay has to leave the file alone and the next one has to start the write.
        f.clock.advance(HistoryNotifier::kWriteDelay - 1ms);
        QVERIFY(!f.history->isWriting());
        QVERIFY(!f.fileRewritten());
        f.clock.advance(1ms);
        // This holds even if the worker is already done, because its end is only noticed once the
        // event loop runs, which happens in waitForWrite().
        QVERIFY(f.history->isWriting());
        f.waitForWrite();
        QVERIFY(f.fileRewritten());
        QCOMPARE(f.stored(), f.history->state().toList());
        // Changes count as unstored until the write has ended, not just until it starts.
        QVERIFY(!f.history->hasUnstoredChanges());
    }

    // A held volume key: fifty commands 10 ms apart take two writes, and the last one stored is
    // the whole burst.
    void aBurstIsStoredInFewWrites() {
        Fixture f(seededEntries(1000), 1000);
        f.markFile();
        int writes = 0;
        // Runs between advancing the clock and sending, so a write that came due is finished,
        // counted and marked again before the next change. Waiting does not move the fake clock,
        // so a slow disk cannot alter the number of writes.
        const auto countWrite = [&] {
            f.waitForWrite();
            if (!f.fileRewritten()) return;
            ++writes;
            f.markFile();
        };
        // Fifty commands have 49 gaps, 490 ms in all. One write comes due within that span; the
        // changes after it wait for the advance of 1 s below, which gives the second.
        for (int i = 0; i < 50; ++i) {
            if (i > 0) f.clock.advance(10ms);
            countWrite();
            f.send(MediaAction::volumeUp);
        }
        f.clock.advance(1s);
        countWrite();
        QCOMPARE(writes, 2);
        // The commands are equal and follow one another, so they fold into one entry, across the
        // first write as well.
        QCOMPARE(f.history->state().first().count, 50);
        QCOMPARE(f.stored(), f.history->state().toList());
    }

    // flush() writes at once, after a write in progress; destroying the notifier (the end of the
    // process) does as well.
    void pendingChangesAreStoredOnFlushAndOnDestruction() {
        Fixture f;
        f.send(MediaAction::next);
        // The clock has not moved, so the change is in memory only and the flush() below is what
        // stores it.
        QVERIFY(f.stored().isEmpty());
        QVERIFY(f.history->flush());
        QCOMPARE(f.stored(), f.history->state().toList());

        f.send(MediaAction::previous);
        // Starts a write without waiting for its end, so the next command arrives too late to be
        // part of it. flush() then has to wait for that write and do another.
        f.clock.advance(HistoryNotifier::kWriteDelay);
        f.send(MediaAction::playPause);  // while the write of the previous one runs
        QVERIFY(f.history->flush());
        QCOMPARE(f.stored(), f.history->state().toList());
        QVERIFY(!f.history->hasUnstoredChanges());

        f.send(MediaAction::mute, QStringLiteral("f0"), QStringLiteral("192.168.1.20"), {.systemMuted = true});
        // Copied first, as the list cannot be read once the notifier is gone. After the reset only
        // stored() may be used: written() would reach through the empty pointer.
        const QList<MediaHistoryEntry> published = f.history->state().toList();
        f.history.reset();
        QCOMPARE(f.stored(), published);
    }

    // A change that cannot be stored stays in memory and reaches the file with the next write.
    void aFailedWriteKeepsTheHistoryInMemory() {
        Fixture f;
        QList<LogRecord> warnings;
        auto token = LogRoot::addListener([&](const LogRecord& record) {
            if (record.level == LogLevel::Warning) warnings.append(record);
        });
        // With a directory in the way, the write due in written() fails; the entry stays
        // published, one warning is logged and the change still counts as unstored.
        QVERIFY(QDir().mkpath(f.brokenPath()));
        f.send(MediaAction::volumeUp);
        QVERIFY(f.written().isEmpty());
        QCOMPARE(f.history->state().size(), 1);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().loggerName, QStringLiteral("History"));
        QVERIFY(!warnings.first().error.isEmpty());
        QVERIFY(f.history->hasUnstoredChanges());
        // flush() reports the failure through its result, so a caller can tell that the changes
        // are still only in memory.
        QVERIFY(!f.history->flush());

        QVERIFY(QDir(f.brokenPath()).removeRecursively());
        // This change schedules a new write of the whole list, so the volume-up that failed before
        // is stored along with it.
        f.send(MediaAction::next);
        QCOMPARE(f.history->state().size(), 2);
        QCOMPARE(f.written(), f.history->state().toList());
    }

    void undecodableStoredEntriesAreSkippedWithAWarning() {
        // Set up by hand instead of with Fixture: the damaged texts have to be stored as they are,
        // and the log listener has to be in place before the notifier is built, since that is when
        // entries are decoded.
        testing::TempStore store;
        auto persistence = store.load();
        QString sent = toJsonText(storedEntry(2));
        // Leaves valid JSON whose direction is not a known value. The "[]" below is valid JSON
        // too, but not an object, so the two texts fail in different ways.
        sent.replace(QStringLiteral("\"outgoing\""), QStringLiteral("\"sent\""));
        const QStringList texts{toJsonText(storedEntry(3)), sent, QStringLiteral("[]"), toJsonText(storedEntry(1))};
        persistence->setHistory(texts);
        persistence->waitForWrites();
        QList<LogRecord> warnings;
        auto token = LogRoot::addListener([&](const LogRecord& record) {
            if (record.level == LogLevel::Warning) warnings.append(record);
        });
        testing::FakeClock clock;
        HistoryNotifier history(persistence, std::make_shared<ValueNotifier<SettingsState>>(), clock);
        QCOMPARE(history.state().toList(), (QList<MediaHistoryEntry>{storedEntry(3), storedEntry(1)}));
        QCOMPARE(warnings.size(), 2);
        // Warnings come in list order, so the first belongs to the entry with the bad direction
        // and has to name that field.
        QVERIFY2(warnings[0].error.contains("direction"), qPrintable(warnings[0].error));
        // Skipping an entry does not rewrite the file: the two texts that could not be decoded are
        // still stored after loading.
        QCOMPARE(store.load()->history(), texts);
    }

    void providerReadsItsServicesFromTheContainer() {
        Fixture f(seededEntries(2));
        AppContainer container;
        container.inject<PersistenceProvider>(f.persistence);
        // The container does not own the clock, so the fixture has to outlive it. It does, as it
        // is declared first and destroyed last.
        container.inject<ClockProvider>(unowned<Clock>(f.clock));
        HistoryNotifier& history = container.read<HistoryProvider>();
        QCOMPARE(history.state().toList(), seededEntries(2));
        history.add(MediaAction::mute, MediaHistoryDirection::local, MediaHistoryResult::failed, {}, {});
        // The clock has not moved since the add, so equal times show that the notifier uses the
        // injected clock and not the system's.
        QCOMPARE(history.state().first().timestamp, f.clock.wallNow());
    }
};

PLOVAXEN_TEST(TestHistory)
#include "tst_history.moc"
