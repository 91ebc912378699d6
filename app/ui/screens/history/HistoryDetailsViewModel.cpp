/*
 * Presents one history entry as the rows of a details sheet and handles taps on them. Both the row
 * list and the tap handler build the entry's view anew from the same stored entry and label, so a
 * row number from the sheet points at the same row in the handler. Nothing is cached, which lets a
 * language change take effect by signalling textsChanged alone.
 */
#include "ui/screens/history/HistoryDetailsViewModel.h"

#include "i18n/Translations.h"
#include "ui/screens/history/HistoryEntryView.h"
#include "ui/theme/icons/DeviceTypeIcons.h"
#include "ui/theme/icons/IconGlyphs.h"
#include "ui/toasts/CopyTextWithNotice.h"

namespace plovaxen {
namespace {

// These strings are the values the sheet's QML sees as each row's kind, so renaming one means
// changing the QML too.
QString kindName(HistoryDetailKind kind) {
    switch (kind) {
    case HistoryDetailKind::status: return QStringLiteral("status");
    case HistoryDetailKind::time: return QStringLiteral("time");
    case HistoryDetailKind::device: return QStringLiteral("device");
    case HistoryDetailKind::url: return QStringLiteral("url");
    }
    // Reached only by a value outside the enumerators; a new kind needs its own case above.
    return {};
}

}  // namespace

HistoryDetailsViewModel::HistoryDetailsViewModel(MediaHistoryEntry entry, QString deviceLabel, Navigator& navigator,
                                                 SnackbarNotifier& toasts, QObject* parent)
    : QObject(parent),
      entry_(std::move(entry)),
      deviceLabel_(std::move(deviceLabel)),
      navigator_(navigator),
      toasts_(toasts) {
    bindings_.onLanguageChange(this, &HistoryDetailsViewModel::textsChanged);
}

QString HistoryDetailsViewModel::title() const { return historyEntryTitle(entry_); }

QString HistoryDetailsViewModel::repeatLabel() const { return currentTranslations().history().repeat(); }

QVariantList HistoryDetailsViewModel::rows() const {
    const HistoryEntryView view = buildHistoryEntryView(entry_, deviceLabel_);
    // Any result other than performed is shown as an error in the status row.
    const bool performed = view.result == MediaHistoryResult::performed;
    QVariantList rows;
    for (const HistoryDetailRow& row : view.rows) {
        IconId icon = IconId::time;
        QString tone = QStringLiteral("normal");
        switch (row.kind) {
        case HistoryDetailKind::url:
            icon = IconId::copy;
            tone = QStringLiteral("primary");
            break;
        // An entry without a device type gets the icon of an unknown device.
        case HistoryDetailKind::device: icon = deviceTypeIcon(view.deviceType.value_or(DeviceType::unknown)); break;
        case HistoryDetailKind::time: icon = IconId::time; break;
        case HistoryDetailKind::status:
            // A performed action keeps the icon the entry view chose for it; otherwise the error
            // icon and tone replace it.
            icon = performed ? view.icon : IconId::error;
            if (!performed) tone = QStringLiteral("error");
            break;
        }
        // A tooltip is given only where it adds something: a row whose full text equals its shown
        // text gets an empty one.
        const bool shortened = row.fullText && *row.fullText != row.text;
        rows.append(QVariantMap{{QStringLiteral("kind"), kindName(row.kind)},
                                {QStringLiteral("text"), row.text},
                                {QStringLiteral("tooltip"), shortened ? *row.fullText : QString()},
                                {QStringLiteral("iconName"), iconName(icon)},
                                {QStringLiteral("tone"), tone}});
    }
    return rows;
}

void HistoryDetailsViewModel::activateRow(int row, int routeId) {
    const HistoryEntryView view = buildHistoryEntryView(entry_, deviceLabel_);
    // The row number comes from QML and may not match a row, so it is checked before the list is
    // indexed.
    if (row < 0 || row >= view.rows.size()) return;
    const HistoryDetailRow& detail = view.rows[row];
    if (detail.kind != HistoryDetailKind::url) return;
    // Copies the full text rather than the possibly shortened one on screen, and the shown text
    // when no full one exists.
    copyTextWithNotice(detail.fullText.value_or(detail.text), toasts_, navigator_, routeId);
}

}  // namespace plovaxen
