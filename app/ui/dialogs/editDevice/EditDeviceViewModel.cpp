/*
 * Holds the dialog's edits to a paired device apart from the entry it was given. The constructor
 * copies name, rights and hidden flag into working fields, the setters change those fields and
 * signal the view, and save() writes them onto a fresh copy of the entry. The rights are kept by
 * row position, so kRows ties each switch to its label, its icon and its field in the entry.
 */
#include "ui/dialogs/editDevice/EditDeviceViewModel.h"

#include "i18n/Translations.h"

#include <QVariantMap>

namespace plovaxen {

namespace {

// The rows in the order the dialog lists them, each with the icon of its remote-control button.
constexpr std::array<std::pair<MediaPermission, const char*>, 5> kRows{{
    {MediaPermission::playback, "play"},
    {MediaPermission::volume, "volumeUp"},
    {MediaPermission::openUrl, "openUrl"},
    {MediaPermission::openFile, "openFile"},
    {MediaPermission::fullScreen, "fullScreen"},
}};

QString permissionLabel(MediaPermission permission) {
    const auto& texts = currentTranslations().permissions();
    switch (permission) {
    case MediaPermission::playback: return texts.playback();
    case MediaPermission::volume: return texts.volume();
    case MediaPermission::openUrl: return texts.openUrl();
    case MediaPermission::openFile: return texts.openFile();
    case MediaPermission::fullScreen: return texts.fullScreen();
    }
    return {};
}

// Gives a reference so that save() can assign through it. Full screen leaves the switch and takes
// the final return, which also gives the function a result on every path.
bool& flagOf(PairedDevice& device, MediaPermission permission) {
    switch (permission) {
    case MediaPermission::playback: return device.allowPlayback;
    case MediaPermission::volume: return device.allowVolume;
    case MediaPermission::openUrl: return device.allowOpenUrl;
    case MediaPermission::openFile: return device.allowOpenFile;
    case MediaPermission::fullScreen: break;
    }
    return device.allowFullScreen;
}

}  // namespace

// The entry is declared first among the members and so is filled first; the later ones must read
// entry_, since the parameter has been moved from by then.
EditDeviceViewModel::EditDeviceViewModel(PairedDevice entry, QObject* parent)
    : QObject(parent),
      entry_(std::move(entry)),
      hideDevice_(entry_.hideDevice),
      shownName_(displayName(entry_)),
      hasCustomName_(entry_.editedAlias.has_value()),
      nameText_(shownName_) {
    // Indexed by row in kRows, not by the permission's own value. permissions(), setPermission()
    // and save() depend on the same order, so index 1 is volume in all of them.
    for (size_t i = 0; i < kRows.size(); ++i) allowed_[i] = allows(entry_, kRows[i].first);
    bindings_.onLanguageChange(this, &EditDeviceViewModel::textsChanged);
    // The row labels are translated inside permissions(), so a new language must refresh the rows
    // too.
    bindings_.onLanguageChange(this, &EditDeviceViewModel::permissionsChanged);
}

void EditDeviceViewModel::setNameText(const QString& text) {
    if (text == nameText_) return;
    nameText_ = text;
    Q_EMIT nameTextChanged();
}

QVariantList EditDeviceViewModel::permissions() const {
    QVariantList rows;
    for (size_t i = 0; i < kRows.size(); ++i)
        rows.append(QVariantMap{{"label", permissionLabel(kRows[i].first)},
                                {"icon", QString::fromLatin1(kRows[i].second)},
                                {"checked", allowed_[i]}});
    return rows;
}

void EditDeviceViewModel::setHideDevice(bool hide) {
    if (hide == hideDevice_) return;
    hideDevice_ = hide;
    Q_EMIT hideDeviceChanged();
}

QString EditDeviceViewModel::heading() const { return currentTranslations().permissions().heading(); }
QString EditDeviceViewModel::editNameTooltip() const { return currentTranslations().devices().edit().editName(); }
QString EditDeviceViewModel::doneTooltip() const { return currentTranslations().devices().edit().done(); }
QString EditDeviceViewModel::hideLabel() const { return currentTranslations().devices().hideFromList(); }

void EditDeviceViewModel::startEditingName() {
    if (editingName_) return;
    editingName_ = true;
    Q_EMIT nameChanged();
}

void EditDeviceViewModel::commitName() {
    // Trimming serves only this test: " Ann" is kept with its leading blank, while blanks alone
    // count as no custom name.
    hasCustomName_ = !nameText_.trimmed().isEmpty();
    if (hasCustomName_) {
        shownName_ = nameText_;
    } else {
        shownName_ = entry_.alias;
        // Puts the announced name back in the field too, so the next edit starts from it and not
        // from blanks.
        setNameText(entry_.alias);
    }
    editingName_ = false;
    Q_EMIT nameChanged();
}

void EditDeviceViewModel::setPermission(int index, bool allowed) {
    // The index comes from the view, so one outside the rows is ignored, as is a switch already in
    // the wanted position.
    if (index < 0 || index >= int(allowed_.size()) || allowed_[size_t(index)] == allowed) return;
    allowed_[size_t(index)] = allowed;
    Q_EMIT permissionsChanged();
}

PairedDevice EditDeviceViewModel::save() {
    // Must come before the copy is filled in, because committing decides both the name and whether
    // it is a custom one.
    if (editingName_) commitName();
    PairedDevice edited = entry_;
    // Without a custom name the field is left empty rather than filled with the announced alias,
    // so the entry still counts as unnamed when edited again.
    edited.editedAlias = hasCustomName_ ? std::optional<QString>(shownName_) : std::nullopt;
    for (size_t i = 0; i < kRows.size(); ++i) flagOf(edited, kRows[i].first) = allowed_[i];
    edited.hideDevice = hideDevice_;
    return edited;
}

}  // namespace plovaxen
