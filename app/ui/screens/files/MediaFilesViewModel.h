#pragma once

#include "core/records/MediaFileType.h"
#include "core/settings/SettingsNotifier.h"
#include "net/protocol/WireRecords.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"
#include "ui/screens/files/MediaFileOrder.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace plovaxen {

class SnackbarNotifier;

// The page on which the user picks one media file of a device to open: type chips, a sort menu,
// a list or a grid (the stored choice) of the files. Filter and order last as long as the page.
class MediaFilesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by chooseMediaFile")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString sortTooltip READ sortTooltip NOTIFY textsChanged)
    // Each: label, current (bool), icon (the direction arrow of the current field, else "").
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY orderChanged)
    // Each: label, icon ("" for All), selected (bool).
    Q_PROPERTY(QVariantList typeChips READ typeChips NOTIFY filterChanged)
    // Empty unless the device stopped listing at its limit.
    Q_PROPERTY(QString truncationNotice READ truncationNotice NOTIFY textsChanged)
    // Roles: name, extension (upper case), subtitle (size • date), sizeText.
    Q_PROPERTY(QAbstractItemModel* files READ files CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged)
    Q_PROPERTY(bool gridView READ gridView NOTIFY gridViewChanged)
    Q_PROPERTY(QString viewToggleLabel READ viewToggleLabel NOTIFY gridViewChanged)
    Q_PROPERTY(QString viewToggleIcon READ viewToggleIcon NOTIFY gridViewChanged)

public:
    static constexpr int kGridTileWidth = 220;
    static constexpr int kMinimumGridColumns = 2;

    // `titleName` is the device's shown name, none for this machine.
    MediaFilesViewModel(std::optional<QString> titleName, std::vector<MediaFileDto> files, bool truncated,
                        SettingsNotifier& settings, SnackbarNotifier* toasts, QObject* parent = nullptr);

    QString title() const;
    QString sortTooltip() const;
    QVariantList sortOptions() const;
    QVariantList typeChips() const;
    QString truncationNotice() const;
    QAbstractItemModel* files() { return &visible_; }
    QString emptyText() const;
    bool gridView() const { return settings_.state().gridView; }
    QString viewToggleLabel() const;
    QString viewToggleIcon() const;

    const std::vector<MediaFileDto>& visibleFiles() const { return visible_.items(); }
    MediaFileOrder order() const { return order_; }

    // The current field flips its direction; another field sorts ascending.
    Q_INVOKABLE void chooseSort(int field);
    // 0 is All, then video, audio, other.
    Q_INVOKABLE void chooseTypeChip(int chip);
    Q_INVOKABLE void toggleView();
    // The id of the file in the row, which the page closes with; "" for no such row.
    Q_INVOKABLE QString fileIdAt(int row) const;
    // Columns of the grid on a window `width` wide, view paddings taken off.
    Q_INVOKABLE int gridColumns(qreal width) const;

    std::optional<MediaFileDto> fileById(const QString& id) const;

Q_SIGNALS:
    void textsChanged();
    void orderChanged();
    void filterChanged();
    void gridViewChanged();

private:
    void refresh();

    std::optional<QString> titleName_;
    std::vector<MediaFileDto> all_;
    bool truncated_;
    SettingsNotifier& settings_;
    std::optional<MediaFileType> filter_;
    MediaFileOrder order_;
    RecordListModel<MediaFileDto> visible_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
