/*
 * Drives the history page's view-model over a stored history and checks its chips, rows, selection
 * mode, deletions, repeats, details and clearing. Changes to the history reach the rows only after
 * the event loop comes round, so tests either settle the page or wait for the result. Questions to
 * the user are routes on the navigator, which the tests close with an answer to let the waiting
 * flow go on. State that must survive the page, such as the remembered chip, belongs to the rig.
 * One test also shows the real page in a window to read its accessible order.
 */
#include "AccessibleNodes.h"
#include "FakeHistoryRepeat.h"
#include "GallerySession.h"
#include "HistoryTestData.h"
#include "NavigatorTestSupport.h"
#include "TempStore.h"
#include "TestMain.h"

#include "core/history/HistoryNotifier.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/RecordJson.h"
#include "core/settings/SettingsState.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/history/ClearHistory.h"
#include "ui/screens/history/HistoryDetailsViewModel.h"
#include "ui/screens/history/HistoryViewModel.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {


// The history page over a stored history, the paired and nearby devices and the process-wide
// remembered choice; `make()` makes the page anew over the same state.
struct PageRig {
    explicit PageRig(const QList<MediaHistoryEntry>& seeded) {
        persistence = store.load();
        // The entries are written to the store as JSON before the notifier exists, so the page
        // starts from a loaded history. They are given newest first, as the rows are expected to
        // show them.
        QStringList texts;
        for (const MediaHistoryEntry& entry : seeded) texts << toJsonText(entry);
        persistence->setHistory(texts);
        history = std::make_unique<HistoryNotifier>(persistence, settings, repeat.clock);
        // Office is the one paired device. Kitchen entries come from an unpaired one, so their
        // chip stands behind Office and shows the alias the entry carries.
        paired.set({pairedDevice(kOffice, QStringLiteral("desk-pc"), QStringLiteral("Office"))});
        make();
    }

    void make() {
        // The old page goes before the new one is made. A plain assignment would build the second
        // while the first still listened to the same state.
        page.reset();
        page = std::make_unique<HistoryViewModel>(HistoryPageParts{
            *history, paired, nearby, remembered, homeTab, navigator, *repeat.toasts, repeat.services,
            [this](bool on) { modeCalls << on; }});
        // A tester follows a single model, so a new page needs new ones. They check the model's
        // signals and indexes during all later changes and report a breach as a test failure.
        filterTester = std::make_unique<QAbstractItemModelTester>(page->filters());
        rowTester = std::make_unique<QAbstractItemModelTester>(page->entries());
    }

    // The page builds its rows again once the event loop comes round after a history change.
    void settle() { QCoreApplication::sendPostedEvents(page.get(), QEvent::MetaCall); }

    // These are the device chips; the chip for all devices is not a row of this model and has
    // properties of its own on the page.
    QStringList chipLabels() const { return column(page->filters(), "label"); }
    QStringList rowIds() const { return column(page->entries(), "entryId"); }
    QStringList rowSubtitles() const { return column(page->entries(), "subtitle"); }
    QStringList selectedRows() const {
        // Collected from top to bottom, so the ids come in row order, whatever order they were
        // selected in.
        QStringList ids;
        QAbstractItemModel* rows = page->entries();
        for (int row = 0; row < rows->rowCount(); ++row)
            if (value(rows, row, "selected").toBool()) ids << value(rows, row, "entryId").toString();
        return ids;
    }

    static QVariant value(QAbstractItemModel* model, int row, const QByteArray& role) {
        // Finds the role's number from its name. A name the model lacks gives 0, which is Qt's
        // display role, so a misspelt role reads the wrong value and raises no error.
        return model->data(model->index(row, 0), model->roleNames().key(role));
    }
    static QStringList column(QAbstractItemModel* model, const QByteArray& role) {
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row) values << value(model, row, role).toString();
        return values;
    }

    // Answers the question the page asked.
    void answer(const QVariant& result) {
        // Closing the route with a value is what ends the wait of the code that asked. A missing
        // question fails the check before the pointer is used.
        Route* route = topRoute(navigator);
        QVERIFY(route);
        route->close(result);
    }

    TempStore store;
    // Supplies the clock, toasts and repeat services. It is declared before the history, navigator
    // and page because they are built from it.
    FakeHistoryRepeat repeat;
    std::shared_ptr<PersistenceService> persistence;
    std::shared_ptr<ValueNotifier<SettingsState>> settings = std::make_shared<ValueNotifier<SettingsState>>();
    std::unique_ptr<HistoryNotifier> history;
    ValueNotifier<QList<PairedDevice>> paired;
    ValueNotifier<NearbyDevicesState> nearby;
    // Kept outside the page, so a choice written by one page is there for the next one that make()
    // builds.
    ValueNotifier<RememberedHistoryFilter> remembered;
    HomeTabNotifier homeTab;
    Navigator navigator{repeat.clock};
    QList<bool> modeCalls;
    // Declared after the state it refers to and before the testers, so at the end the testers go
    // first, then the page, then the rest.
    std::unique_ptr<HistoryViewModel> page;
    std::unique_ptr<QAbstractItemModelTester> filterTester;
    std::unique_ptr<QAbstractItemModelTester> rowTester;
};

// historyEntry() without a device gives one from the office computer, which is why these entries
// fall under the Office chip.
MediaHistoryEntry officeEntry(const QString& id) { return historyEntry(id); }
MediaHistoryEntry kitchenEntry(const QString& id) {
    return fromDevice(historyEntry(id), kKitchen, QStringLiteral("kitchen-pc"));
}

}  // namespace

// The history page's view-model: chips, rows, selection mode and the flows that delete.
class TestHistoryPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutByWidth_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("cards");
        QTest::addColumn<qreal>("side");
        QTest::addColumn<qreal>("bottom");
        QTest::newRow("phone") << 360.0 << false << 16.0 << 0.0;
        QTest::newRow("column just fits") << 500.0 << true << 16.0 << 0.0;
        // The column is 500 wide and centred: (700 - 500) / 2 gives 100 on each side, and 1200
        // gives 350. At exactly 500 the sum gives 0, so the least margin of 16 applies.
        QTest::newRow("wide") << 700.0 << true << 100.0 << 16.0;
        QTest::newRow("wider") << 1200.0 << true << 350.0 << 16.0;
    }

    // Rows become cards in a centred column once the column is full; room for the selection bar
    // below the list in selection mode, a little on wide pages otherwise.
    void layoutByWidth() {
        QFETCH(qreal, width);
        QFETCH(bool, cards);
        QFETCH(qreal, side);
        QFETCH(qreal, bottom);
        PageRig rig({});
        QCOMPARE(rig.page->isCardLayout(width), cards);
        QCOMPARE(rig.page->sideInset(width), side);
        QCOMPARE(rig.page->listBottomSpace(width, false), bottom);
        // In selection mode the space is the same at each tested width, and it replaces the wide
        // page's 16 instead of being added to it.
        QCOMPARE(rig.page->listBottomSpace(width, true), 88.0);
    }

    void emptyHistory() {
        PageRig rig({});
        // With no device to offer, the chip for all devices is the one chip left, and its label
        // says that the history is empty.
        QVERIFY(rig.page->allChipShown());
        QVERIFY(rig.page->allChipSelected());
        QCOMPARE(rig.page->allChipLabel(), QStringLiteral("No history yet"));
        QVERIFY(rig.page->empty());
        QVERIFY(!rig.page->selectChipEnabled());
        QCOMPARE(rig.page->filters()->rowCount(), 0);
    }

    // A command changes the history inside the call that answers it: the rows catch up once the
    // event loop comes round, in one go for every command of that turn.
    void rowsCatchUpOnceTheLoopComesRound() {
        PageRig rig({officeEntry("1")});
        // The spy counts rebuilds, so three separate ones would show even though the final rows
        // look the same.
        const QSignalSpy rebuilt(rig.page.get(), &HistoryViewModel::entriesChanged);
        for (const MediaAction action : {MediaAction::next, MediaAction::previous, MediaAction::mute})
            rig.history->recordOutgoing(pairedDevice(kOffice, "desk-pc"), action, "192.168.1.30",
                                        MediaHistoryResult::performed, {});
        // Still the old rows: the page must not rebuild them from inside the call that changed the
        // history.
        QCOMPARE(rig.rowIds(), QStringList{"1"});
        rig.settle();
        // The seeded entry and the three recorded in the loop.
        QCOMPARE(rig.rowIds().size(), 4);
        QCOMPARE(rebuilt.count(), 1);
    }

    // Assistive technology reads the rows newest first, as the list shows them, also once a
    // command arrives while the list is shown (its row is made after the others).
    void rowsReadNewestFirst() {
        PageRig rig({historyEntry("2", MediaAction::mute), historyEntry("1", MediaAction::next)});
        // Declared after the rig, so the window and view are destroyed before the view-model they
        // are bound to.
        GallerySession session({});
        const auto view = session.make(screenView(QStringLiteral("HistoryPage")),
                                       {{"model", QVariant::fromValue<QObject*>(rig.page.get())}});
        QVERIFY(view);
        // A list makes items for the rows that fit into it, so it needs a size before there is
        // anything to read.
        view->setSize(QSizeF(800, 600));
        session.window().resize(800, 600);
        session.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
        QQuickItem* list = view->findChild<QQuickItem*>(QStringLiteral("historyList"));
        QVERIFY(list);
        // The items are made while the window lays itself out, so the names are polled for and not
        // read once.
        QTRY_COMPARE(accessibleNames(list, QAccessible::ListItem), (QStringList{"Mute", "Next"}));

        rig.history->recordOutgoing(pairedDevice(kOffice, "desk-pc"), MediaAction::volumeUp, "192.168.1.30",
                                    MediaHistoryResult::performed, {});
        QTRY_COMPARE(accessibleNames(list, QAccessible::ListItem), (QStringList{"Volume up", "Mute", "Next"}));
    }

    // One device is chosen by itself and its rows leave its name out; once a second device
    // shows up, all devices are shown again.
    void oneDeviceThenTwo() {
        PageRig rig({officeEntry("1")});
        QVERIFY(!rig.page->allChipShown());
        QCOMPARE(rig.chipLabels(), QStringList{"Office"});
        QVERIFY(!rig.page->allChipSelected());
        // Index 0 of 1 chip marks a choice nobody made. When the second device arrives, that is
        // what lets the page drop it and go back to the default.
        QCOMPARE(rig.remembered.state(), (RememberedHistoryFilter{0, 1, kOffice, QStringLiteral("Office")}));
        // With a single device its name would be the same in each row.
        QVERIFY(!rig.rowSubtitles().first().contains("Office"));

        rig.history->recordOutgoing(pairedDevice(kKitchen, "kitchen-pc"), MediaAction::next, "192.168.1.30",
                                    MediaHistoryResult::performed, {});
        rig.settle();
        QVERIFY(rig.page->allChipShown());
        QVERIFY(rig.page->allChipSelected());
        QCOMPARE(rig.page->allChipLabel(), QStringLiteral("All"));
        // The kitchen entry is the newer one, but Office is paired and so keeps the first place.
        QCOMPARE(rig.chipLabels(), (QStringList{"Office", "kitchen-pc"}));
        QCOMPARE(rig.remembered.state(), RememberedHistoryFilter{});
        QCOMPARE(rig.rowIds().size(), 2);
    }

    // The user's choice stays with its device when the page is made anew and when a paired
    // device is renamed; it falls back to all devices once the device's entries are gone.
    void choiceIsRemembered() {
        PageRig rig({kitchenEntry("2"), officeEntry("1")});
        QCOMPARE(rig.chipLabels(), (QStringList{"Office", "kitchen-pc"}));
        // Index 1 is the kitchen, since the paired Office comes first.
        rig.page->selectFilter(1);
        QCOMPARE(rig.rowIds(), QStringList{"2"});
        QCOMPARE(rig.remembered.state(), (RememberedHistoryFilter{1, 2, kKitchen, QStringLiteral("kitchen-pc")}));

        // The new page has just the remembered value to go by; the rows show that it was read.
        rig.make();
        QCOMPARE(rig.rowIds(), QStringList{"2"});
        QVERIFY(!rig.page->allChipSelected());

        // Pairing the kitchen ahead of the office moves its chip from 1 to 0 and renames it from
        // "kitchen-pc" to "Kitchen". The choice is still found because the fingerprint is
        // unchanged. No settling is needed, as a change of the paired devices is shown at once.
        rig.paired.set({pairedDevice(kKitchen, "kitchen-pc", QStringLiteral("Kitchen")),
                        pairedDevice(kOffice, "desk-pc", QStringLiteral("Office"))});
        QCOMPARE(rig.chipLabels(), (QStringList{"Kitchen", "Office"}));
        QCOMPARE(PageRig::value(rig.page->filters(), 0, "selected").toBool(), true);

        // With its last entry gone the kitchen has no chip, so the choice has nothing left to
        // point to.
        rig.history->removeEntry(QStringLiteral("2"));
        rig.settle();
        QCOMPARE(rig.rowIds(), QStringList{"1"});
        QCOMPARE(rig.chipLabels(), QStringList{"Office"});
    }

    void longNamesShortenedInRows() {
        MediaHistoryEntry entry = fromDevice(historyEntry("1"), QStringLiteral("f-long"), QString(70, QChar(u'x')));
        // The second device is needed: with one alone the rows would leave the name out.
        PageRig rig({entry, officeEntry("2")});
        // The 70 characters become 58 and three dots. The marks around them, U+2068 and U+2069,
        // isolate the name's writing direction, so a name written from right to left cannot
        // reorder the rest of the line.
        QCOMPARE(rig.rowSubtitles().first().section(QStringLiteral(" • "), 0, 0),
                 QChar(0x2068) + QString(58, QChar(u'x')) + "..." + QChar(0x2069));
    }

    // Selection mode: the shell hears of each real change, and only of those.
    void selectionMode() {
        PageRig rig({officeEntry("3"), kitchenEntry("2"), officeEntry("1")});
        QVERIFY(rig.page->selectChipEnabled());
        // Entering with an id selects that entry at once, as the first step of a selection.
        rig.page->enterSelection(QStringLiteral("2"));
        QVERIFY(rig.page->selectionMode());
        QCOMPARE(rig.selectedRows(), QStringList{"2"});
        QVERIFY(!rig.page->selectChipEnabled());

        rig.page->selectEntry(QStringLiteral("2"));  // a long press never unselects
        QCOMPARE(rig.selectedRows(), QStringList{"2"});
        // Adds entry 3 to entry 2; with two of three rows selected there is still something for
        // "select all" to do.
        rig.page->toggleSelected(QStringLiteral("3"));
        QCOMPARE(rig.page->selectedCount(), 2);
        QVERIFY(rig.page->canSelectAll());
        rig.page->selectAll();
        QCOMPARE(rig.page->selectedCount(), 3);
        QVERIFY(!rig.page->canSelectAll());

        rig.page->invertSelection();  // nothing left: selection mode ends
        QVERIFY(!rig.page->selectionMode());
        // The bar keeps its numbers while it slides away.
        QCOMPARE(rig.page->selectedCount(), 3);
        QCOMPARE(rig.page->visibleCount(), 3);

        // Entering without an id starts with nothing selected. The mode stays on even so; it is a
        // change that empties the selection that ends it.
        rig.page->enterSelection();
        QVERIFY(!rig.page->canDeleteSelected());
        rig.page->toggleSelected(QStringLiteral("1"));
        rig.page->toggleSelected(QStringLiteral("1"));  // the last one unselected ends it
        QVERIFY(!rig.page->selectionMode());

        rig.page->enterSelection(QStringLiteral("1"));
        rig.page->selectFilter(0);  // another chip ends it
        QVERIFY(!rig.page->selectionMode());
        rig.page->exitSelection();  // already off: the shell hears nothing more
        // Three rounds, each on and then off: ended by inverting, by unselecting the last entry
        // and by choosing another chip. Calls that leave the mode as it was add nothing.
        QCOMPARE(rig.modeCalls, (QList<bool>{true, false, true, false, true, false}));

        // Leaving the history tab ends it; other tab changes do not.
        rig.homeTab.setTab(HomeTab::history);
        // The history tab is current at this point, so going to the devices tab counts as leaving
        // it.
        rig.page->enterSelection(QStringLiteral("1"));
        rig.homeTab.setTab(HomeTab::devices);
        QVERIFY(!rig.page->selectionMode());
        // Entered while the devices tab is current, so the step to settings does not leave the
        // history tab and the mode stays.
        rig.page->enterSelection(QStringLiteral("1"));
        rig.homeTab.setTab(HomeTab::settings);
        QVERIFY(rig.page->selectionMode());
    }

    // A page that goes while in selection mode gives the shell its floating button back.
    void goingInSelectionMode() {
        PageRig rig({officeEntry("1")});
        rig.page->enterSelection(QStringLiteral("1"));
        // Destroying the page has to report the end by itself. The list of calls belongs to the
        // rig and can still be read afterwards.
        rig.page.reset();
        QCOMPARE(rig.modeCalls, (QList<bool>{true, false}));
    }

    // A selected entry that disappears ends selection mode once the change has been shown.
    void selectedEntryRemovedElsewhere() {
        PageRig rig({officeEntry("2"), officeEntry("1")});
        rig.page->enterSelection(QStringLiteral("2"));
        rig.history->removeEntry(QStringLiteral("2"));
        rig.settle();
        // The row is already gone but the mode is still on: it ends in a later turn of the event
        // loop, which is why the next check waits.
        QVERIFY(rig.page->selectionMode());
        QTRY_VERIFY(!rig.page->selectionMode());
        QCOMPARE(rig.modeCalls, (QList<bool>{true, false}));
    }

    void deleteSelected_data() {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one") << QStringList{"2"} << QVariant(true) << QStringList{"3", "1"} << "Deleted permanently";
        QTest::newRow("three") << QStringList{"3", "2", "1"} << QVariant(true) << QStringList{}
                               << "(3) Deleted permanently";
        // An empty toast marks the declined row, and the test below branches on it.
        QTest::newRow("declined") << QStringList{"2"} << QVariant(false) << QStringList{"3", "2", "1"} << "";
    }

    void deleteSelected() {
        QFETCH(QStringList, selected);
        QFETCH(QVariant, answer);
        QFETCH(QStringList, left);
        QFETCH(QString, toast);
        PageRig rig({officeEntry("3"), officeEntry("2"), officeEntry("1")});
        rig.page->enterSelection();
        // Uses selectEntry() and not a toggle, so an id can be added but not taken out again.
        for (const QString& id : selected) rig.page->selectEntry(id);
        rig.page->deleteSelected();
        // The question is there as soon as the call returns, and nothing has been deleted at this
        // point.
        Route* question = topRoute(rig.navigator);
        QVERIFY(question);
        QCOMPARE(question->properties().value("title").toString(), QStringLiteral("Delete selected?"));
        QCOMPARE(question->properties().value("message").toString(), QStringLiteral("This action cannot be undone."));
        rig.answer(answer);
        // The deletion goes on after the answer, and the rows follow a turn later, so the result
        // is waited for.
        QTRY_COMPARE(rig.rowIds(), left);
        if (toast.isEmpty()) {
            settle();
            // Declining changes nothing: the mode and the selected entries stay, so the user can
            // go on from there.
            QVERIFY(rig.page->selectionMode());
            QCOMPARE(rig.selectedRows(), selected);
            QVERIFY(!rig.repeat.toast());
        } else {
            QTRY_VERIFY(!rig.page->selectionMode());
            // The number is put in front for more than one entry: three give "(3) Deleted
            // permanently", one gives the text alone.
            QCOMPARE(rig.repeat.toast()->text, toast);
            QCOMPARE(rig.repeat.toast()->position, SnackbarPosition::bottom);
        }
    }

    void deleteOneAtOnce() {
        PageRig rig({officeEntry("2"), officeEntry("1")});
        // Deleting a single entry directly asks no question and shows no toast, unlike deleting a
        // selection.
        rig.page->deleteEntry(QStringLiteral("2"));
        QTRY_COMPARE(rig.rowIds(), QStringList{"1"});
        QVERIFY(!topRoute(rig.navigator));
        QVERIFY(!rig.repeat.toast());
    }

    // The page hands a repeat the paired device and the nearby one of the entry's fingerprint;
    // of two addresses that answer for one device, the later one.
    void repeatFindsTheDevice() {
        PageRig rig({officeEntry("1")});
        // Both come from the same helper and differ in address alone, so they share the
        // fingerprint by which the device is looked up.
        Device first = nearbyOffice();
        Device second = nearbyOffice();
        second.ip = QStringLiteral("10.0.0.7");
        rig.nearby.set(NearbyDevicesState{.devices = {first, second}});
        rig.page->repeat(QStringLiteral("1"));
        // The fake keeps the devices it was asked to send to. One target means the repeat went to
        // a single address, not to both.
        QTRY_COMPARE(rig.repeat.targets.size(), 1);
        QCOMPARE(rig.repeat.targets.first().ip, QStringLiteral("10.0.0.7"));
        // The toast uses the paired device's given name, not the alias "desk-pc".
        QCOMPARE(rig.repeat.toast()->text, QStringLiteral("Next track command sent to Office"));
    }

    // The details sheet: rows in display order with their icons and tones; the URL row copies the
    // whole URL and closes the sheet, other rows do nothing.
    void detailsSheet() {
        PageRig rig({});
        MediaHistoryEntry entry = historyEntry("u", MediaAction::openUrl);
        entry.url = QStringLiteral("https://www.youtube.com/");
        entry.result = MediaHistoryResult::failed;
        entry.reason = QStringLiteral("invalid-url");
        HistoryDetailsViewModel details(entry, QStringLiteral("Office"), rig.navigator, *rig.repeat.toasts);
        // The rows are turned into one list per property, so that a failed comparison names the
        // property and the position.
        QStringList kinds, icons, tones, tooltips;
        for (const QVariant& row : details.rows()) {
            const QVariantMap map = row.toMap();
            kinds << map["kind"].toString();
            icons << map["iconName"].toString();
            tones << map["tone"].toString();
            tooltips << map["tooltip"].toString();
        }
        QCOMPARE(kinds, (QStringList{"url", "device", "time", "status"}));
        QCOMPARE(icons, (QStringList{"copy", "deviceWindows", "time", "error"}));
        // The URL row stands out because it can be activated; the status row takes the error tone
        // from the failed result.
        QCOMPARE(tones, (QStringList{"primary", "normal", "normal", "error"}));
        QCOMPARE(tooltips, (QStringList{"https://www.youtube.com/", "", "", ""}));

        RouteResult sheet = rig.navigator.openSheet(QUrl(QStringLiteral("qrc:/sheet.qml")));
        Route* route = topRoute(rig.navigator);
        // Row 3 is the status row, so activating it must leave the sheet open.
        details.activateRow(3, route->routeId());
        QCOMPARE(topRoute(rig.navigator), route);
        // Row 0 is the URL row. The sheet is named by its route id, so the details close that
        // route and need not assume which one is on top.
        details.activateRow(0, route->routeId());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://www.youtube.com/"));
        QCOMPARE(rig.repeat.toast()->text, QStringLiteral("Copied to clipboard"));
        QVERIFY(!topRoute(rig.navigator));
    }

    void clearHistory_data() {
        QTest::addColumn<bool>("all");
        // The fingerprint is optional because null has a meaning of its own: with "all" off it
        // picks the entries without a sender. The flag keeps that apart from clearing everything.
        QTest::addColumn<std::optional<QString>>("fingerprint");
        QTest::addColumn<std::optional<QString>>("deviceName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("toast");
        QTest::newRow("everything") << true << std::optional<QString>() << std::optional<QString>()
                                    << "Clear history?" << QStringList{} << "History cleared";
        QTest::newRow("one device") << false << std::optional(kKitchen) << std::optional<QString>("kitchen-pc")
                                    << "Clear history for kitchen-pc?" << QStringList{"3", "1"}
                                    << "History cleared for kitchen-pc";
        // Without a name, the question and the toast fall back to the fingerprint.
        QTest::newRow("named by its fingerprint")
            << false << std::optional(kKitchen) << std::optional<QString>() << "Clear history for f-kitchen?"
            << QStringList{"3", "1"} << "History cleared for f-kitchen";
        // The name "Unknown" is for the texts; the entries are picked by the null fingerprint.
        QTest::newRow("the entries without a sender")
            << false << std::optional<QString>() << std::optional<QString>("Unknown") << "Clear history for Unknown?"
            << QStringList{"2", "1"} << "History cleared for Unknown";
    }

    void clearHistory() {
        QFETCH(bool, all);
        QFETCH(std::optional<QString>, fingerprint);
        QFETCH(std::optional<QString>, deviceName);
        QFETCH(QString, title);
        QFETCH(QStringList, left);
        QFETCH(QString, toast);
        // One entry for each case: 3 has no sender, 2 is from the kitchen and 1 from the office.
        // Clearing one of them must leave the other two in their order.
        PageRig rig({fromDevice(historyEntry("3"), std::nullopt, std::nullopt), kitchenEntry("2"), officeEntry("1")});
        auto clearing = startTask(clearHistoryWithConfirmation(rig.navigator, *rig.history, *rig.repeat.toasts,
                                                               {all, fingerprint, deviceName}));
        // Read without waiting, since the task runs up to its question as soon as it is started.
        Route* question = topRoute(rig.navigator);
        QVERIFY(question);
        QCOMPARE(question->properties().value("title").toString(), title);
        rig.answer(true);
        QTRY_VERIFY(clearing->done);
        QCOMPARE(rig.rowIds(), left);
        QCOMPARE(rig.repeat.toast()->text, toast);
        QCOMPARE(rig.repeat.toast()->type, SnackbarType::info);
    }

    void clearingNothingAsksNothing() {
        PageRig rig({});
        auto clearing = startTask(clearHistoryWithConfirmation(rig.navigator, *rig.history, *rig.repeat.toasts, {}));
        // With nothing to clear the task is over when startTask() returns, without having opened a
        // route.
        QVERIFY(clearing->done);
        QVERIFY(!topRoute(rig.navigator));

        PageRig declined({officeEntry("1")});
        auto asked = startTask(clearHistoryWithConfirmation(declined.navigator, *declined.history,
                                                            *declined.repeat.toasts, {}));
        declined.answer(false);
        // Declining also finishes the task, so the code that waits for it is not left hanging.
        QTRY_VERIFY(asked->done);
        QCOMPARE(declined.rowIds(), QStringList{"1"});
        QVERIFY(!declined.repeat.toast());
    }
};

// The windows, the clipboard and the accessible tree need a GUI application, so this test uses the
// GUI variant of the main macro.
PLOVAXEN_GUI_TEST(TestHistoryPage)
#include "tst_history_page.moc"
