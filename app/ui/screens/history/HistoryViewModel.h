#pragma once

#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"
#include "core/state/ChunkedList.h"
#include "core/state/Notifier.h"
#include "net/client/NearbyDevicesState.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"
#include "ui/screens/history/HistoryDeviceFilters.h"
#include "ui/screens/history/HistoryRepeat.h"
#include "ui/screens/home/HomeTab.h"

#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace plovaxen {

class HistoryNotifier;
class Navigator;
class SnackbarNotifier;

// What the history page is made from.
struct HistoryPageParts {
    HistoryNotifier& history;
    Notifier<QList<PairedDevice>>& paired;
    Notifier<NearbyDevicesState>& nearby;
    ValueNotifier<RememberedHistoryFilter>& remembered;
    // The home page's tab: leaving the history tab ends selection mode.
    Notifier<HomeTab>& homeTab;
    Navigator& navigator;
    SnackbarNotifier& toasts;
    std::shared_ptr<const HistoryRepeatServices> repeat;
    // Told whenever selection mode starts (true) or ends (false): the shell hides its floating
    // button meanwhile.
    std::function<void(bool)> selectionModeChanged;
};

// One device chip.
struct HistoryFilterChip {
    int index = 0;
    QString label;
    QString iconName;  // empty: no icon
    bool selected = false;

    bool operator==(const HistoryFilterChip&) const = default;
};

// One history row.
struct HistoryRow {
    QString id;
    QString title;
    QString subtitle;
    QString iconName;
    QString result;  // "performed", "ignored", "failed": the result chip shows it
    bool selected = false;

    bool operator==(const HistoryRow&) const = default;
};

// The history tab: device chips that narrow the list to one device, the entries newest first
// with their menus and details, and a selection mode for deleting several entries at once.
class HistoryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")

    Q_PROPERTY(QAbstractItemModel* filters READ filters CONSTANT)
    Q_PROPERTY(QAbstractItemModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool allChipShown READ allChipShown NOTIFY filtersChanged)
    Q_PROPERTY(bool allChipSelected READ allChipSelected NOTIFY filtersChanged)
    Q_PROPERTY(QString allChipLabel READ allChipLabel NOTIFY filtersChanged)
    Q_PROPERTY(bool deviceColumnShown READ deviceColumnShown NOTIFY filtersChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY entriesChanged)
    Q_PROPERTY(bool selectChipEnabled READ selectChipEnabled NOTIFY selectionChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY selectionChanged)
    Q_PROPERTY(bool canSelectAll READ canSelectAll NOTIFY selectionChanged)
    Q_PROPERTY(bool canDeleteSelected READ canDeleteSelected NOTIFY selectionChanged)

    Q_PROPERTY(QString selectLabel READ selectLabel NOTIFY textsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged)
    Q_PROPERTY(QString repeatLabel READ repeatLabel NOTIFY textsChanged)
    Q_PROPERTY(QString detailsLabel READ detailsLabel NOTIFY textsChanged)
    Q_PROPERTY(QString deleteLabel READ deleteLabel NOTIFY textsChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY textsChanged)
    Q_PROPERTY(QString menuLabel READ menuLabel NOTIFY textsChanged)
    Q_PROPERTY(QString selectAllLabel READ selectAllLabel NOTIFY textsChanged)
    Q_PROPERTY(QString invertLabel READ invertLabel NOTIFY textsChanged)

public:
    explicit HistoryViewModel(HistoryPageParts parts, QObject* parent = nullptr);
    // Ends selection mode for the shell when the page goes while in it.
    ~HistoryViewModel() override;

    QAbstractItemModel* filters() { return &filters_; }
    QAbstractItemModel* entries() { return &rows_; }
    bool allChipShown() const { return filterList_.size() != 1; }
    bool allChipSelected() const { return index_ == -1; }
    QString allChipLabel() const;
    // Rows name their device only while all devices are shown.
    bool deviceColumnShown() const { return index_ == -1; }
    bool empty() const { return visible_.isEmpty(); }
    bool selectChipEnabled() const { return !selectionMode_ && !visible_.isEmpty(); }
    bool selectionMode() const { return selectionMode_; }
    // Kept while the bar slides away after selection mode ended.
    int selectedCount() const { return lastSelectedCount_; }
    int visibleCount() const { return lastVisibleCount_; }
    bool canSelectAll() const { return lastSelectedCount_ < lastVisibleCount_; }
    bool canDeleteSelected() const { return !selected_.isEmpty(); }

    QString selectLabel() const;
    QString emptyText() const;
    QString repeatLabel() const;
    QString detailsLabel() const;
    QString deleteLabel() const;
    QString cancelLabel() const;
    QString menuLabel() const;
    QString selectAllLabel() const;
    QString invertLabel() const;

    // Rows stand in a centred column as rounded cards once the page is 500 wide.
    Q_INVOKABLE bool isCardLayout(qreal width) const;
    // Where the column (and the chip row) starts: the centred column's inset, at least 16.
    Q_INVOKABLE qreal sideInset(qreal width) const;
    // Room below the list: the selection bar's in selection mode, else a little on wide pages.
    Q_INVOKABLE qreal listBottomSpace(qreal width, bool selectionMode) const;

    // -1: all devices.
    Q_INVOKABLE void selectFilter(int index);
    // Starts selection mode with the entry selected, or with none for an empty id.
    Q_INVOKABLE void enterSelection(const QString& id = {});
    Q_INVOKABLE void selectEntry(const QString& id);
    Q_INVOKABLE void toggleSelected(const QString& id);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void invertSelection();
    Q_INVOKABLE void exitSelection();
    // Asks, then deletes the selected entries.
    Q_INVOKABLE void deleteSelected();
    // Deletes one entry at once, without asking.
    Q_INVOKABLE void deleteEntry(const QString& id);
    Q_INVOKABLE void repeat(const QString& id);
    Q_INVOKABLE void showDetails(const QString& id);

Q_SIGNALS:
    void filtersChanged();
    void entriesChanged();
    void selectionChanged();
    void textsChanged();

private:
    void rebuild();
    void rebuildSoon();
    void publishRows();
    void setSelection(bool mode, QSet<QString> selected);
    std::optional<MediaHistoryEntry> visibleEntry(const QString& id) const;
    QString fullLabelOf(const MediaHistoryEntry& entry) const;
    HistoryRepeatRequest repeatRequestFor(const MediaHistoryEntry& entry) const;

    HistoryPageParts parts_;
    QList<HistoryDeviceFilter> filterList_;
    int index_ = -1;
    ChunkedList<MediaHistoryEntry> visible_;
    bool selectionMode_ = false;
    QSet<QString> selected_;
    int lastSelectedCount_ = 0;
    int lastVisibleCount_ = 0;
    bool leavingSelection_ = false;
    bool rebuildScheduled_ = false;
    RecordListModel<HistoryFilterChip> filters_;
    RecordListModel<HistoryRow> rows_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
