/*
 * Checks how history entries and paired devices become filter chips, which chip is chosen after
 * the chips were built again, and which entries a chip lets through. The functions are called with
 * plain lists, so no page or event loop takes part. A choice is an index into the built list, with
 * -1 for all devices. What is remembered between builds is that index, the number of chips at the
 * time, and the chip's key and label; the chooser works from these and the new list.
 */
#include "HistoryTestData.h"
#include "TestMain.h"

#include "ui/screens/history/HistoryDeviceFilters.h"

#include <QtTest>

// The macro specialises a template in the global namespace, so it stands outside any namespace,
// and ahead of the first test column that uses the type.
Q_DECLARE_METATYPE(plovaxen::RememberedHistoryFilter)

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

const QString kPhone = QStringLiteral("f-phone");

// A null fingerprint makes an entry without a sender; a null alias makes one whose device gave no
// name.
MediaHistoryEntry entryOf(const QString& id, std::optional<QString> fingerprint, std::optional<QString> alias = {}) {
    return fromDevice(historyEntry(id), std::move(fingerprint), std::move(alias));
}

QStringList labelsOf(const QList<HistoryDeviceFilter>& filters) {
    QStringList labels;
    for (const auto& filter : filters) labels << filter.label;
    return labels;
}

}  // namespace

// The device chips of the history page and which one is chosen.
class TestHistoryFilters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Paired devices first in the paired list's order, then the others by their newest entry,
    // then one chip for the entries without a sender.
    void chipsInOrder() {
        // Entries 1 and 6 share a fingerprint and make one chip, placed and named by entry 1.
        // Entry 4 has a fingerprint but no alias, and entry 2 has neither.
        const ChunkedList<MediaHistoryEntry> newestFirst{
            entryOf("1", kPhone, QStringLiteral("Pixel")), entryOf("2", std::nullopt),
            entryOf("3", kKitchen, QStringLiteral("kitchen-pc")), entryOf("4", QStringLiteral("f-tv")),
            entryOf("5", kOffice, QStringLiteral("desk-pc")), entryOf("6", kPhone)};
        // The paired order is office, absent, kitchen, the reverse of how office and kitchen
        // appear in the history. The absent device has no entry and so gets no chip. The kitchen
        // has no name given by the user, so its chip falls back to the alias.
        const QList<PairedDevice> paired{pairedDevice(kOffice, QStringLiteral("desk-pc"), QStringLiteral("Office")),
                                         pairedDevice(QStringLiteral("f-absent"), QStringLiteral("Absent")),
                                         pairedDevice(kKitchen, QStringLiteral("kitchen-pc"), std::nullopt, DeviceType::linux)};
        const QList<HistoryDeviceFilter> filters = buildHistoryFilters(newestFirst, paired);
        // Both last chips read "Unknown", so a label does not identify a chip. The key does:
        // "f-tv" for the nameless device, null for the entries without a sender.
        QCOMPARE(labelsOf(filters), (QStringList{"Office", "kitchen-pc", "Pixel", "Unknown", "Unknown"}));
        QCOMPARE(filters[1].deviceType, std::optional(DeviceType::linux));
        QCOMPARE(filters[3].key, std::optional<QString>(QStringLiteral("f-tv")));
        QCOMPARE(filters.last().key, std::nullopt);
        QCOMPARE(filters.last().deviceType, std::optional(DeviceType::unknown));
    }

    void choosingAfterARebuild_data() {
        QTest::addColumn<RememberedHistoryFilter>("remembered");
        QTest::addColumn<QStringList>("fingerprints");
        QTest::addColumn<int>("index");

        QTest::newRow("empty history") << RememberedHistoryFilter{} << QStringList{} << -1;
        QTest::newRow("only one device: chosen by itself") << RememberedHistoryFilter{} << QStringList{kOffice} << 0;
        // Index 0 of 1 chip means the device was chosen because it was alone, not by the user.
        // With two chips that choice no longer holds and the result is -1.
        QTest::newRow("a second device appears")
            << RememberedHistoryFilter{0, 1, kOffice, QStringLiteral("Office")} << QStringList{kKitchen, kOffice} << -1;
        // Index 0 of 2 chips was a real choice. The office chip now stands behind phone and
        // kitchen, so the same key is found at index 2.
        QTest::newRow("the user's choice follows its device")
            << RememberedHistoryFilter{0, 2, kOffice, QStringLiteral("Office")}
            << QStringList{kPhone, kKitchen, kOffice} << 2;
        QTest::newRow("the chosen device's entries are gone")
            << RememberedHistoryFilter{1, 2, kPhone, QStringLiteral("Pixel")} << QStringList{kKitchen, kOffice} << -1;
        // Here the null key comes with index -1, which tells it apart from the chip without a
        // sender in the next row.
        QTest::newRow("all devices stays")
            << RememberedHistoryFilter{-1, 2, std::nullopt, std::nullopt} << QStringList{kKitchen, kOffice} << -1;
        // The entry without a sender is in the middle of the history, but its chip goes last:
        // kitchen 0, office 1, no sender 2.
        QTest::newRow("the chip without a sender")
            << RememberedHistoryFilter{2, 3, std::nullopt, QStringLiteral("Unknown")}
            << QStringList{kKitchen, "", kOffice} << 2;
    }

    void choosingAfterARebuild() {
        QFETCH(RememberedHistoryFilter, remembered);
        QFETCH(QStringList, fingerprints);
        QFETCH(int, index);
        ChunkedList<MediaHistoryEntry> entries;
        // An empty string in the table stands for a null fingerprint. With no paired devices
        // passed below, the chips follow the order of the entries.
        for (const QString& fingerprint : fingerprints)
            entries.append(entryOf(fingerprint + "-entry", fingerprint.isEmpty() ? std::nullopt : std::optional(fingerprint),
                               fingerprint));
        const QList<HistoryDeviceFilter> filters = buildHistoryFilters(entries, {});
        const HistoryFilterChoice choice = chooseHistoryFilter(remembered, filters);
        QCOMPARE(choice.index, index);
        if (index >= 0) {
            // The remembered value is made anew from the present list, so the next rebuild
            // compares against current numbers. The choice that moved from 0 of 2 is now kept as 2
            // of 3.
            QCOMPARE(choice.remembered, (RememberedHistoryFilter{index, int(filters.size()), filters[index].key,
                                                                 filters[index].label}));
        } else {
            QCOMPARE(choice.remembered, RememberedHistoryFilter{});
        }
    }

    void visibleEntriesOfAChip() {
        const ChunkedList<MediaHistoryEntry> entries{entryOf("1", kOffice), entryOf("2", std::nullopt), entryOf("3", kOffice)};
        const QList<HistoryDeviceFilter> filters = buildHistoryFilters(entries, {});
        // The chips are office at 0 and no sender at 1. Index -1 lets all three entries through, 0
        // gives entries 1 and 3, and 1 gives entry 2.
        QCOMPARE(visibleHistoryEntries(entries, filters, -1).size(), 3);
        QCOMPARE(visibleHistoryEntries(entries, filters, 0).size(), 2);
        QCOMPARE(visibleHistoryEntries(entries, filters, 1).first().id, QStringLiteral("2"));
        // Choosing all devices still keeps the number of chips, here 2, but has no key or label to
        // keep.
        QCOMPARE(rememberHistoryFilter(-1, filters), (RememberedHistoryFilter{-1, 2, std::nullopt, std::nullopt}));
    }
};

PLOVAXEN_TEST(TestHistoryFilters)
#include "tst_history_filters.moc"
