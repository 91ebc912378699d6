/*
 * Holds the state behind the file browser page: the full list of files, the chosen type filter and
 * sort order, and the filtered and sorted rows derived from them. A choice made on the page
 * updates the filter or order, rebuilds the rows and then signals the change, so whoever reacts to
 * the signal finds the new rows in place. List or grid is not kept here but read from the
 * settings, whose change signal drives the page. Texts are looked up in the current translations
 * at each read.
 */
#include "ui/screens/files/MediaFilesViewModel.h"

#include "i18n/Translations.h"
#include "ui/screens/files/MediaFileTexts.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace plovaxen {

namespace {

// The subtitle leaves out what a file lacks, and sizeText is empty for an unknown size, while a
// known size of zero reads "0 B".
std::vector<RecordListModel<MediaFileDto>::Role> fileRoles() {
    return {
        {"name", [](const MediaFileDto& f) { return QVariant(f.name); }},
        {"extension", [](const MediaFileDto& f) { return QVariant(f.ext.toUpper()); }},
        {"subtitle", [](const MediaFileDto& f) { return QVariant(fileRowSubtitle(f)); }},
        {"sizeText",
         [](const MediaFileDto& f) { return QVariant(f.sizeBytes ? formatFileSize(*f.sizeBytes) : QString()); }},
    };
}

}  // namespace

MediaFilesViewModel::MediaFilesViewModel(std::optional<QString> titleName, std::vector<MediaFileDto> files,
                                         bool truncated, SettingsNotifier& settings, SnackbarNotifier* toasts,
                                         QObject* parent)
    : QObject(parent),
      titleName_(std::move(titleName)),
      all_(std::move(files)),
      truncated_(truncated),
      settings_(settings),
      visible_([](const MediaFileDto& f) { return QVariant(f.id); }, fileRoles()),
      intents_(QStringLiteral("MediaFiles"), toasts) {
    bindings_.onChange(settings_, &SettingsState::gridView, this, &MediaFilesViewModel::gridViewChanged);
    bindings_.onLanguageChange(this, &MediaFilesViewModel::textsChanged);
    // Sort options, type chips and the view toggle's label contain translated words but notify
    // through their own signals, not textsChanged. Without these three bindings they would keep
    // the old language until the next choice.
    bindings_.onLanguageChange(this, &MediaFilesViewModel::orderChanged);
    bindings_.onLanguageChange(this, &MediaFilesViewModel::filterChanged);
    bindings_.onLanguageChange(this, &MediaFilesViewModel::gridViewChanged);
    // Fills the rows for the starting state, no filter and names ascending, as nothing else does
    // so before the first choice.
    refresh();
}

QString MediaFilesViewModel::title() const {
    const auto& texts = currentTranslations().files();
    return titleName_ ? texts.openFileOn(*titleName_) : currentTranslations().mediaActions().openFile();
}

QString MediaFilesViewModel::sortTooltip() const { return currentTranslations().files().sort().title(); }

QVariantList MediaFilesViewModel::sortOptions() const {
    const auto& sort = currentTranslations().files().sort();
    // In the order of MediaFileSortField, since the index doubles as the enum value below and as
    // the argument of chooseSort.
    const QString labels[] = {sort.name(), sort.size(), sort.type(), sort.date()};
    QVariantList options;
    for (int field = 0; field < 4; ++field) {
        const bool current = int(order_.field) == field;
        const QString arrow = order_.ascending ? QStringLiteral("sortAscending") : QStringLiteral("sortDescending");
        options.append(QVariantMap{{"label", labels[field]}, {"current", current}, {"icon", current ? arrow : QString()}});
    }
    return options;
}

QVariantList MediaFilesViewModel::typeChips() const {
    const auto& filter = currentTranslations().files().filter();
    // The position of a chip is the number chooseTypeChip receives, so both must change together.
    const struct {
        QString label;
        const char* icon;
        std::optional<MediaFileType> type;
    } chips[] = {{filter.all(), "", std::nullopt},
                 {filter.videos(), "fileVideo", MediaFileType::video},
                 {filter.audio(), "fileAudio", MediaFileType::audio},
                 {filter.other(), "fileOther", MediaFileType::other}};
    QVariantList list;
    for (const auto& chip : chips)
        list.append(QVariantMap{{"label", chip.label},
                                {"icon", QString::fromLatin1(chip.icon)},
                                {"selected", chip.type == filter_}});
    return list;
}

QString MediaFilesViewModel::truncationNotice() const {
    // Counts the whole received list, not the rows left by the type filter.
    return truncated_ ? currentTranslations().files().showingFirst(qint64(all_.size())) : QString();
}

QString MediaFilesViewModel::emptyText() const { return currentTranslations().files().noFilesOfType(); }

QString MediaFilesViewModel::viewToggleLabel() const {
    const auto& view = currentTranslations().files().view();
    // Names the view a press leads to, not the one on screen: in the grid it offers the list.
    return gridView() ? view.list() : view.grid();
}

QString MediaFilesViewModel::viewToggleIcon() const {
    return gridView() ? QStringLiteral("listView") : QStringLiteral("gridView");
}

void MediaFilesViewModel::chooseSort(int field) {
    // The number comes from QML, so it is checked before it is cast to the enum.
    if (field < 0 || field > int(MediaFileSortField::date)) return;
    const auto chosen = MediaFileSortField(field);
    // From the start, picking size gives size ascending, picking it again gives size descending,
    // and picking type then gives type ascending.
    order_ = chosen == order_.field ? MediaFileOrder{chosen, !order_.ascending} : MediaFileOrder{chosen, true};
    refresh();
    Q_EMIT orderChanged();
}

void MediaFilesViewModel::chooseTypeChip(int chip) {
    if (chip < 0 || chip > 3) return;
    // Chip 0 clears the filter; the others are one above their enum value, so chip 2 becomes
    // MediaFileType(1). This relies on the enum's order being video, audio, other.
    const std::optional<MediaFileType> chosen =
        chip == 0 ? std::nullopt : std::optional<MediaFileType>(MediaFileType(chip - 1));
    // Tapping the selected chip again leaves the rows untouched and signals nothing.
    if (chosen == filter_) return;
    filter_ = chosen;
    refresh();
    Q_EMIT filterChanged();
}

void MediaFilesViewModel::toggleView() {
    // Flipped on the setting as the flips before it leave it: a double press is two flips. The
    // view follows the setting at once; a store that fails puts it back.
    intents_.run(QStringLiteral("Switching the file view"),
                 [this] { return settings_.toggle(&SettingsState::gridView); });
}

QString MediaFilesViewModel::fileIdAt(int row) const {
    // Rows count within the filtered and sorted list, so an id must be taken before the filter or
    // order changes.
    const auto& items = visible_.items();
    return row >= 0 && row < int(items.size()) ? items[size_t(row)].id : QString();
}

int MediaFilesViewModel::gridColumns(qreal width) const {
    // A width of 700 holds 3 tiles of 220; a width of 300 holds 1, which is raised to the minimum
    // of 2.
    return std::max(kMinimumGridColumns, int(std::floor(width / kGridTileWidth)));
}

std::optional<MediaFileDto> MediaFilesViewModel::fileById(const QString& id) const {
    // Searches the full list rather than the visible rows, so an id is found whatever filter is
    // set.
    for (const MediaFileDto& file : all_)
        if (file.id == id) return file;
    return std::nullopt;
}

void MediaFilesViewModel::refresh() { visible_.setItems(visibleMediaFiles(all_, filter_, order_)); }

}  // namespace plovaxen
