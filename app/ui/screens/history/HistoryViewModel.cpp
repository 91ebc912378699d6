/*
 * Keeps the history page's filter chips, visible rows and selection in step with the stored
 * history, the paired devices and the language. A change leads to rebuild, which works out the
 * filters, the chosen one and the visible entries, in that order, and then publishes chips and
 * rows. Selection changes go through setSelection, which republishes the rows without filtering
 * again. Repeats and the details sheet start from an entry that is visible at that moment, and
 * work that waits for the user checks that the page still exists before touching it.
 */
#include "ui/screens/history/HistoryViewModel.h"

#include "core/history/HistoryNotifier.h"
#include "core/records/EnumNames.h"
#include "i18n/Translations.h"
#include "ui/navigation/Navigator.h"
#include "ui/layout/WindowLayout.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/navigation/ViewModelRoute.h"
#include "ui/screens/history/HistoryDetailsViewModel.h"
#include "ui/screens/history/HistoryEntryView.h"
#include "ui/text/ShortenText.h"
#include "ui/theme/icons/DeviceTypeIcons.h"
#include "ui/theme/icons/IconGlyphs.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace plovaxen {
namespace {

// As the history stores it, which is how the result chip takes it.
QString resultName(MediaHistoryResult result) {
    // The length is passed along because a string_view need not end in a null character.
    const std::string_view name = enumName(result);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Chips are known by their place: the row is rebuilt whole on every change.
QVariant chipKey(const HistoryFilterChip& chip) { return chip.index; }

}  // namespace

// Chips are keyed by place but rows by entry id, so a row keeps its identity when entries come or
// go around it.
HistoryViewModel::HistoryViewModel(HistoryPageParts parts, QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      filters_(chipKey,
               {{"label", [](const HistoryFilterChip& c) { return QVariant(c.label); }},
                {"iconName", [](const HistoryFilterChip& c) { return QVariant(c.iconName); }},
                {"selected", [](const HistoryFilterChip& c) { return QVariant(c.selected); }},
                {"filterIndex", [](const HistoryFilterChip& c) { return QVariant(c.index); }}}),
      rows_([](const HistoryRow& r) { return QVariant(r.id); },
            {{"entryId", [](const HistoryRow& r) { return QVariant(r.id); }},
             {"title", [](const HistoryRow& r) { return QVariant(r.title); }},
             {"subtitle", [](const HistoryRow& r) { return QVariant(r.subtitle); }},
             {"iconName", [](const HistoryRow& r) { return QVariant(r.iconName); }},
             {"result", [](const HistoryRow& r) { return QVariant(r.result); }},
             {"selected", [](const HistoryRow& r) { return QVariant(r.selected); }}}),
      intents_(QStringLiteral("History"), &parts_.toasts) {
    // Only history changes are put off to the next turn; a change of paired devices or language
    // rebuilds at once.
    bindings_.onChange(parts_.history, this, &HistoryViewModel::rebuildSoon);
    bindings_.onChange(parts_.paired, this, &HistoryViewModel::rebuild);
    // Leaving the history tab ends the selection, so the user does not come back to a half-made
    // choice.
    bindings_.listen(parts_.homeTab, [this](HomeTab previous, HomeTab next) {
        if (previous == HomeTab::history && next != HomeTab::history) exitSelection();
    });
    // A language change needs both: the rebuild redoes the translated text inside the rows and
    // chips, while textsChanged covers the labels that are read straight from the translations.
    bindings_.onLanguageChange(this, &HistoryViewModel::rebuild);
    bindings_.onLanguageChange(this, &HistoryViewModel::textsChanged);
    rebuild();
}

// The bindings go first, so no change reaches a page that is being taken down. Whoever follows the
// selection mode is then told that it is over, since no later call could say so.
HistoryViewModel::~HistoryViewModel() {
    bindings_.clear();
    if (selectionMode_ && parts_.selectionModeChanged) parts_.selectionModeChanged(false);
}

void HistoryViewModel::rebuildSoon() {
    // The history changes with every command this machine sends or receives, inside the very
    // call that answers it: the rows are built once the event loop comes round again (after the
    // reply has gone out), and once for all the commands of that turn.
    if (std::exchange(rebuildScheduled_, true)) return;
    // Naming this object as the context drops the queued call if the page is destroyed before it
    // runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so a change that comes in during it schedules another
            // one instead of being lost.
            rebuildScheduled_ = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

// The order matters: the choice is made against the new filters, and the visible entries depend on
// both. The chips' selected marks and the rows then read the results.
void HistoryViewModel::rebuild() {
    const ChunkedList<MediaHistoryEntry>& entries = parts_.history.state();
    filterList_ = buildHistoryFilters(entries, parts_.paired.state());
    const HistoryFilterChoice choice = chooseHistoryFilter(parts_.remembered.state(), filterList_);
    index_ = choice.index;
    // The choice is written back as it was resolved against the present filters. The constructor
    // does not listen to this state, so writing it here does not start another rebuild.
    parts_.remembered.set(choice.remembered);
    visible_ = visibleHistoryEntries(entries, filterList_, index_);

    std::vector<HistoryFilterChip> chips;
    // The place in filterList_ is the chip's index. When index_ is -1, which stands for all
    // devices, none of these chips is marked as selected.
    for (int i = 0; i < filterList_.size(); ++i) {
        const HistoryDeviceFilter& filter = filterList_[i];
        chips.push_back({i, filter.label,
                         filter.deviceType ? iconName(deviceTypeIcon(*filter.deviceType)) : QString(), i == index_});
    }
    filters_.setItems(std::move(chips));
    Q_EMIT filtersChanged();

    if (selectionMode_) {
        lastVisibleCount_ = int(visible_.size());
        QSet<QString> visibleIds;
        for (const MediaHistoryEntry& entry : visible_) visibleIds.insert(entry.id);
        // An entry that was selected went (deleted, cleared, trimmed): the selection no longer
        // says what the user chose, so it ends once this change has been drawn.
        if (!visibleIds.contains(selected_) && !leavingSelection_) {
            leavingSelection_ = true;
            QTimer::singleShot(0, this, [this] {
                leavingSelection_ = false;
                exitSelection();
            });
        }
    }
    publishRows();
    Q_EMIT entriesChanged();
    Q_EMIT selectionChanged();
}

// Device names appear only under the filter for all devices; under a single device's filter they
// would repeat the same name in each row. The name is shortened here for the row alone, while
// repeats and details use the full one.
void HistoryViewModel::publishRows() {
    const bool named = index_ == -1;
    std::vector<HistoryRow> rows;
    rows.reserve(size_t(visible_.size()));
    for (const MediaHistoryEntry& entry : visible_) {
        const std::optional<QString> label =
            named ? std::optional(shortenLongText(fullLabelOf(entry))) : std::nullopt;
        const HistoryEntryView view = buildHistoryEntryView(entry, label);
        rows.push_back({entry.id, view.title, view.subtitle, iconName(view.icon), resultName(view.result),
                        selected_.contains(entry.id)});
    }
    rows_.setItems(std::move(rows));
}

// The one place where mode and selection change, so rows, signal and callback stay together. The
// two last counts are set only while the mode is on, and so keep their final values after it ends.
void HistoryViewModel::setSelection(bool mode, QSet<QString> selected) {
    // Compared before the field is overwritten, so the callback further down hears of real changes
    // of mode and not of each selected entry.
    const bool modeChanged = mode != selectionMode_;
    selectionMode_ = mode;
    selected_ = std::move(selected);
    if (selectionMode_) {
        lastSelectedCount_ = int(selected_.size());
        lastVisibleCount_ = int(visible_.size());
    }
    publishRows();
    Q_EMIT selectionChanged();
    // Called last, when the fields are set and the rows published, so the callback already finds
    // the new state.
    if (modeChanged && parts_.selectionModeChanged) parts_.selectionModeChanged(selectionMode_);
}

// Goes by the device filters, not by the visible entries: without a device to filter by, the chip
// says that there is no history.
QString HistoryViewModel::allChipLabel() const {
    const auto& texts = currentTranslations().history();
    return filterList_.isEmpty() ? texts.noHistory() : texts.all();
}

// These labels are looked up on each call and not stored, so after textsChanged a fresh read gives
// the new language.
QString HistoryViewModel::selectLabel() const { return currentTranslations().common().select(); }
QString HistoryViewModel::emptyText() const { return currentTranslations().history().startUsing(); }
QString HistoryViewModel::repeatLabel() const { return currentTranslations().history().repeat(); }
QString HistoryViewModel::detailsLabel() const { return currentTranslations().common().details(); }
QString HistoryViewModel::deleteLabel() const { return currentTranslations().common().deleteAction(); }
QString HistoryViewModel::cancelLabel() const { return currentTranslations().common().cancel(); }
QString HistoryViewModel::menuLabel() const { return currentTranslations().common().menu(); }
QString HistoryViewModel::selectAllLabel() const { return currentTranslations().history().selection().selectAll(); }
QString HistoryViewModel::invertLabel() const {
    return currentTranslations().history().selection().invertSelection();
}

// A narrow window can still get cards if its centered content is at least 500 wide: 500 gives
// cards, 499 does not.
bool HistoryViewModel::isCardLayout(qreal width) const {
    return !isNarrowWindow(width) || CenteredContentLayout::fromWidth(width).contentWidth >= 500;
}

qreal HistoryViewModel::sideInset(qreal width) const {
    return CenteredContentLayout::fromWidth(width).insets(0, 16).left;
}

// Selection mode is tested first, so its space applies to narrow windows too.
qreal HistoryViewModel::listBottomSpace(qreal width, bool selectionMode) const {
    if (selectionMode) return 88;
    return isNarrowWindow(width) ? 0 : 16;
}

// Selection ends first, because the selected ids belong to rows that the new filter may hide. The
// choice then travels through the remembered state, which rebuild reads back to find the index.
void HistoryViewModel::selectFilter(int index) {
    if (selectionMode_) exitSelection();
    parts_.remembered.set(rememberHistoryFilter(index, filterList_));
    rebuild();
}

// An empty id enters the mode with nothing selected; otherwise the given entry is the first one
// chosen, and an earlier selection is replaced.
void HistoryViewModel::enterSelection(const QString& id) {
    setSelection(true, id.isEmpty() ? QSet<QString>() : QSet<QString>{id});
}

void HistoryViewModel::selectEntry(const QString& id) {
    QSet<QString> next = selected_;
    next.insert(id);
    setSelection(selectionMode_, std::move(next));
}

// Taking away the last entry also leaves the mode: with a and b selected, toggling a leaves b, and
// toggling b then ends the selection.
void HistoryViewModel::toggleSelected(const QString& id) {
    QSet<QString> next = selected_;
    if (next.remove(id)) {
        if (next.isEmpty()) {
            exitSelection();
            return;
        }
    } else {
        next.insert(id);
    }
    setSelection(selectionMode_, std::move(next));
}

// Covers just the entries under the present filter. With none visible the selection becomes empty,
// but the mode stays on.
void HistoryViewModel::selectAll() {
    QSet<QString> all;
    for (const MediaHistoryEntry& entry : visible_) all.insert(entry.id);
    setSelection(selectionMode_, std::move(all));
}

// With a, b and c visible and a selected, the result is b and c. With all three selected nothing
// would be left, so the mode ends as it does in toggleSelected.
void HistoryViewModel::invertSelection() {
    QSet<QString> inverted;
    for (const MediaHistoryEntry& entry : visible_)
        if (!selected_.contains(entry.id)) inverted.insert(entry.id);
    if (inverted.isEmpty()) {
        exitSelection();
        return;
    }
    setSelection(selectionMode_, std::move(inverted));
}

void HistoryViewModel::exitSelection() {
    // Lets callers ask for an exit freely: when there is nothing to end, no rows are published and
    // no signal goes out.
    if (!selectionMode_ && selected_.isEmpty()) return;
    setSelection(false, {});
}

void HistoryViewModel::deleteSelected() {
    // A copy, so the entries deleted are those selected when the question was asked, even if the
    // selection changes while the dialog is open.
    const QSet<QString> ids = selected_;
    if (ids.isEmpty()) return;
    intents_.run(QStringLiteral("Deleting the selected history entries"), [this, ids]() -> QCoro::Task<> {
        // The page may be destroyed while the dialog waits for an answer. The services needed
        // afterwards are therefore taken as references now, and the page itself is reached only
        // through this pointer.
        QPointer self(this);
        Navigator& navigator = parts_.navigator;
        HistoryNotifier& history = parts_.history;
        SnackbarNotifier& toasts = parts_.toasts;
        const auto& texts = currentTranslations().confirm();
        auto asking = confirm(navigator, texts.deleteSelected(), texts.cannotBeUndone(), Confirmation::destructive, this);
        const std::optional<bool> answer = co_await std::move(asking);
        // A dialog closed without an answer gives nullopt, which counts as a no.
        if (answer != true) co_return;
        history.removeWhere([ids](const MediaHistoryEntry& entry) { return ids.contains(entry.id); });
        // Read again after the wait, since the language may have changed meanwhile.
        const auto& selection = currentTranslations().history().selection();
        toasts.showSnackbar(ids.size() == 1 ? selection.deletedPermanently()
                                            : selection.deletedCount(ids.size()));
        // The rebuild caused by the removal is still queued at this point, so the selection ends
        // here first, before rebuild can find its entries gone.
        if (self) exitSelection();
    });
}

// Unlike deleteSelected, this asks no question first.
void HistoryViewModel::deleteEntry(const QString& id) {
    intents_.runNow(QStringLiteral("Deleting a history entry"), [this, id] { parts_.history.removeEntry(id); });
}

// Looks only among the visible entries and returns a copy. An id whose row has gone gives nullopt,
// and repeat and showDetails then do nothing.
std::optional<MediaHistoryEntry> HistoryViewModel::visibleEntry(const QString& id) const {
    for (const MediaHistoryEntry& entry : visible_)
        if (entry.id == id) return entry;
    return std::nullopt;
}

QString HistoryViewModel::fullLabelOf(const MediaHistoryEntry& entry) const {
    return historyEntryLabel(entry, parts_.paired.state());
}

// Without a fingerprint both devices stay empty, and repeating a sent entry then ends in the
// offline message. The two lookups are independent, so a device can be nearby here without being
// paired.
HistoryRepeatRequest HistoryViewModel::repeatRequestFor(const MediaHistoryEntry& entry) const {
    HistoryRepeatRequest request{entry, fullLabelOf(entry), std::nullopt, std::nullopt};
    if (!entry.fingerprint) return request;
    for (const PairedDevice& device : parts_.paired.state())
        if (device.fingerprint == *entry.fingerprint) request.paired = device;
    // Two addresses may answer for one device; the one listed last wins.
    for (const Device& device : parts_.nearby.state().devices)
        if (device.fingerprint == *entry.fingerprint) request.nearby = device;
    return request;
}

void HistoryViewModel::repeat(const QString& id) {
    const std::optional<MediaHistoryEntry> entry = visibleEntry(id);
    if (!entry) return;
    // The task is not awaited: it runs on by itself with its own copies of the request and
    // services, and uses the page pointer only to learn whether the page is still there.
    repeatHistoryEntry(parts_.repeat, repeatRequestFor(*entry), QPointer<QObject>(this));
}

void HistoryViewModel::showDetails(const QString& id) {
    const std::optional<MediaHistoryEntry> entry = visibleEntry(id);
    if (!entry) return;
    intents_.run(QStringLiteral("Showing the details of a history entry"), [this, entry]() -> QCoro::Task<> {
        QPointer self(this);
        // Made before the sheet opens, so the name shown in it and a repeat started from it refer
        // to the same device, as it was known at that moment.
        const HistoryRepeatRequest request = repeatRequestFor(*entry);
        // The route owns the sheet's model: it goes only once the sheet has played its way out.
        auto* details = new HistoryDetailsViewModel(*entry, request.deviceLabel, parts_.navigator, parts_.toasts);
        RouteResult route = openWithModel(parts_.navigator, Route::Kind::Sheet,
                                          screenView(QStringLiteral("HistoryDetailsSheet")), details, this);
        const std::optional<QVariant> answer = co_await route;
        // The page can go while the sheet is open; then even a repeat chosen there is dropped,
        // since starting it needs the page's services.
        if (!self) co_return;
        // Closing the sheet in another way gives no answer or a different one, and nothing is
        // repeated.
        if (answer && answer->toString() == HistoryDetailsViewModel::kRepeatResult)
            repeatHistoryEntry(parts_.repeat, request, QPointer<QObject>(this));
    });
}

}  // namespace plovaxen
