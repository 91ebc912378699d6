/*
 * Pins down when a newer history entry may fold into the one before it. Each row holds two
 * changes, which are applied to separate copies of one base entry, and the answer expected from
 * mergesWith() for the older and the newer copy. The rows vary little at a time, so a failing row
 * names the field or command whose rule broke. No notifier, clock or store takes part.
 */
#include "TestMain.h"
#include "core/history/HistoryMerge.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// The entry every row starts from: a volume-up sent to one peer, performed with status 200.
MediaHistoryEntry base() {
    return MediaHistoryEntry{.id = "00000000000000000000000000000001",
                             .command = MediaAction::volumeUp,
                             .direction = MediaHistoryDirection::outgoing,
                             .result = MediaHistoryResult::performed,
                             .timestamp = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC),
                             .fingerprint = QStringLiteral("aa"),
                             .alias = QStringLiteral("Office"),
                             .deviceType = DeviceType::windows,
                             .ip = QStringLiteral("10.0.0.2"),
                             .statusCode = 200};
}

using Change = std::function<void(MediaHistoryEntry&)>;

}  // namespace

// Lets QtTest carry the functions in its data columns, which hold values as QVariant. It has to
// stand at global scope, outside the unnamed namespace, and before the first use as a column.
Q_DECLARE_METATYPE(Change)

class TestHistoryMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decidesWhatFolds_data() {
        QTest::addColumn<Change>("older");
        QTest::addColumn<Change>("newer");
        QTest::addColumn<bool>("merges");
        // Leaves the base entry untouched, for the side of a row that needs no change.
        const Change same = [](MediaHistoryEntry&) {};
        using S = MediaHistoryPlaybackState;
        QTest::newRow("identical") << same << same << true;
        // These fields can differ between repeats of one command, for instance when a peer is
        // renamed in between or the older entry has already folded. Comparing any of them would
        // break up runs that belong together.
        QTest::newRow("alias, type, time, id and count are not compared")
            << same
            << Change([](auto& e) {
                   e.alias = "Renamed";
                   e.deviceType = DeviceType::linux;
                   e.timestamp = e.timestamp.addSecs(60);
                   e.id = "00000000000000000000000000000002";
                   e.count = 4;
               })
            << true;
        // From here to the row with another reason, one field differs at a time, and each
        // difference alone has to prevent folding.
        QTest::newRow("other command") << same << Change([](auto& e) { e.command = MediaAction::volumeDown; }) << false;
        QTest::newRow("other direction") << same << Change([](auto& e) { e.direction = MediaHistoryDirection::local; })
                                         << false;
        QTest::newRow("other result") << same << Change([](auto& e) { e.result = MediaHistoryResult::failed; }) << false;
        QTest::newRow("other peer") << same << Change([](auto& e) { e.fingerprint = "bb"; }) << false;
        // A missing fingerprint is not a wildcard: it differs from a present one, but the next row
        // shows that two missing ones are equal.
        QTest::newRow("peer against none") << same << Change([](auto& e) { e.fingerprint.reset(); }) << false;
        QTest::newRow("both without peer") << Change([](auto& e) { e.fingerprint.reset(); })
                                           << Change([](auto& e) { e.fingerprint.reset(); }) << true;
        QTest::newRow("other address") << same << Change([](auto& e) { e.ip = "10.0.0.3"; }) << false;
        QTest::newRow("other status") << same << Change([](auto& e) { e.statusCode = 403; }) << false;
        QTest::newRow("other reason") << same << Change([](auto& e) { e.reason = "no-permission"; }) << false;
        QTest::newRow("play/pause, both without state")
            << Change([](auto& e) { e.command = MediaAction::playPause; })
            << Change([](auto& e) { e.command = MediaAction::playPause; }) << true;
        // An unknown state counts like no state at all, so it does not stand in the way of
        // folding.
        QTest::newRow("play/pause, unknown and none")
            << Change([](auto& e) { e.command = MediaAction::playPause; e.playbackState = S::unknown; })
            << Change([](auto& e) { e.command = MediaAction::playPause; }) << true;
        QTest::newRow("play/pause, playing then paused")
            << Change([](auto& e) { e.command = MediaAction::playPause; e.playbackState = S::playing; })
            << Change([](auto& e) { e.command = MediaAction::playPause; e.playbackState = S::paused; }) << false;
        // Even equal known states stay apart: a play/pause with a known state keeps its own row,
        // so the history shows each one.
        QTest::newRow("play/pause, the same known state")
            << Change([](auto& e) { e.command = MediaAction::playPause; e.playbackState = S::playing; })
            << Change([](auto& e) { e.command = MediaAction::playPause; e.playbackState = S::playing; }) << false;
        QTest::newRow("mute, both without state")
            << Change([](auto& e) { e.command = MediaAction::mute; })
            << Change([](auto& e) { e.command = MediaAction::mute; }) << true;
        // For mute, a state on one side is enough to keep the entries apart; without any, as in
        // the row above, they fold.
        QTest::newRow("mute, one with state")
            << Change([](auto& e) { e.command = MediaAction::mute; })
            << Change([](auto& e) { e.command = MediaAction::mute; e.systemMuted = true; }) << false;
        // The states matter only to the commands they belong to. A volume-up that happens to carry
        // them still folds.
        QTest::newRow("volume up ignores a stray state")
            << same << Change([](auto& e) { e.playbackState = S::playing; e.systemMuted = true; }) << true;
        // For this command the URL is part of the comparison, so opening one address twice folds
        // and opening two addresses does not.
        QTest::newRow("open URL, same URL")
            << Change([](auto& e) { e.command = MediaAction::openUrl; e.url = "https://a.example/"; })
            << Change([](auto& e) { e.command = MediaAction::openUrl; e.url = "https://a.example/"; }) << true;
        QTest::newRow("open URL, other URL")
            << Change([](auto& e) { e.command = MediaAction::openUrl; e.url = "https://a.example/"; })
            << Change([](auto& e) { e.command = MediaAction::openUrl; e.url = "https://b.example/"; }) << false;
        QTest::newRow("open file, same file")
            << Change([](auto& e) { e.command = MediaAction::openFile; e.fileId = "f1"; e.url = "a.mkv"; })
            << Change([](auto& e) { e.command = MediaAction::openFile; e.fileId = "f1"; e.url = "a.mkv"; }) << true;
        // Files are compared by id and by the name kept in url. This row changes only the id, the
        // next only the name, and either is enough for a new row.
        QTest::newRow("open file, other id")
            << Change([](auto& e) { e.command = MediaAction::openFile; e.fileId = "f1"; e.url = "a.mkv"; })
            << Change([](auto& e) { e.command = MediaAction::openFile; e.fileId = "f2"; e.url = "a.mkv"; }) << false;
        QTest::newRow("open file, other name")
            << Change([](auto& e) { e.command = MediaAction::openFile; e.fileId = "f1"; e.url = "a.mkv"; })
            << Change([](auto& e) { e.command = MediaAction::openFile; e.fileId = "f1"; e.url = "b.mkv"; }) << false;
    }
    void decidesWhatFolds() {
        QFETCH(Change, older);
        QFETCH(Change, newer);
        QFETCH(bool, merges);
        // Both entries start out equal, so the result depends only on the changes of the row. The
        // older one is passed first, as in the history, where a new entry is held against the one
        // already there.
        MediaHistoryEntry first = base();
        MediaHistoryEntry second = base();
        older(first);
        newer(second);
        QCOMPARE(mergesWith(first, second), merges);
    }
};

PLOVAXEN_TEST(TestHistoryMerge)
#include "tst_history_merge.moc"
