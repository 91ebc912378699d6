#include "ui/screens/media/MediaViewModel.h"

#include "core/notices/DeviceTypeLabel.h"
#include "i18n/Translations.h"
#include "ui/devices/DeviceNetwork.h"
#include "ui/devices/ThisDevice.h"
#include "ui/theme/icons/DeviceTypeIcons.h"
#include "ui/theme/icons/IconGlyphs.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace plovaxen {

namespace {

const QString kThisDeviceKey = QStringLiteral("this_device");

std::vector<RecordListModel<MediaCard>::Role> cardRoles() {
    return {{"key", [](const MediaCard& c) { return QVariant(c.key); }},
            {"name", [](const MediaCard& c) { return QVariant(c.title); }},
            {"deviceModel", [](const MediaCard& c) { return QVariant(c.model); }},
            {"address", [](const MediaCard& c) { return QVariant(c.address); }},
            {"iconName", [](const MediaCard& c) { return QVariant(c.icon); }},
            {"paired", [](const MediaCard& c) { return QVariant(c.paired); }},
            {"thisDevice", [](const MediaCard& c) { return QVariant(c.thisDevice); }}};
}

QVariant keyOf(const MediaCard& card) { return card.key; }

std::vector<RecordListModel<DeviceFilterRow>::Role> filterRoles() {
    return {{"type", [](const DeviceFilterRow& r) { return QVariant(r.type); }},
            {"label", [](const DeviceFilterRow& r) { return QVariant(r.label); }},
            {"hidden", [](const DeviceFilterRow& r) { return QVariant(r.hidden); }},
            {"icon", [](const DeviceFilterRow& r) { return QVariant(r.icon); }},
            {"divider", [](const DeviceFilterRow& r) { return QVariant(r.divider); }}};
}

}  // namespace

MediaViewModel::MediaViewModel(Parts parts, QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      visible_(keyOf, cardRoles()),
      hidden_(keyOf, cardRoles()),
      filterRows_([](const DeviceFilterRow& row) { return QVariant(row.type); }, filterRoles()),
      intents_(QStringLiteral("MediaPage"), &parts_.snackbars) {
    const auto rebuildOnChange = [this](const auto&, const auto&) { rebuild(); };
    bindings_.listen(parts_.pairedDevices, rebuildOnChange);
    bindings_.listen(parts_.localDevice, rebuildOnChange);
    bindings_.onChange(parts_.nearbyDevices, &NearbyDevicesState::devices, this, &MediaViewModel::rebuild);
    bindings_.onChange(parts_.nearbyDevices, &NearbyDevicesState::scanningNow, this, &MediaViewModel::scanningChanged);
    bindings_.onChange(parts_.nearbyDevices, &NearbyDevicesState::scanningNow, this, &MediaViewModel::cardsChanged);
    bindings_.onChange(
        parts_.settings, [](const SettingsState& s) { return std::pair(s.hideDeviceTypes, s.hideUnpaired); }, this,
        &MediaViewModel::rebuild);
    bindings_.onLanguageChange(this, &MediaViewModel::textsChanged);
    bindings_.onLanguageChange(this, &MediaViewModel::hiddenExpandedChanged);
    bindings_.onLanguageChange(this, &MediaViewModel::rebuild);
    rebuild();
}

QString MediaViewModel::instruction() const { return currentTranslations().media().selectDevice(); }
QString MediaViewModel::sectionTitle() const { return currentTranslations().nearby().title(); }
QString MediaViewModel::refreshTooltip() const { return currentTranslations().common().refresh(); }
QString MediaViewModel::filterTooltip() const { return currentTranslations().media().filterDevices(); }
QString MediaViewModel::helpText() const { return currentTranslations().media().listHelp(); }

QString MediaViewModel::hiddenToggleTooltip() const {
    const auto& common = currentTranslations().common();
    return hiddenExpanded_ ? common.showLess() : common.showMore();
}

QString MediaViewModel::placeholderTitle() { return QStringLiteral("PC, Mac, Windows"); }
QString MediaViewModel::placeholderModel() { return QStringLiteral("Windows"); }
QString MediaViewModel::placeholderAddress() { return QStringLiteral("192.168.0.1"); }

QList<DeviceType> MediaViewModel::hiddenTypes() const {
    return hiddenDeviceTypes(parts_.settings.state().hideDeviceTypes);
}

std::vector<DeviceFilterRow> MediaViewModel::buildFilterRows() const {
    const QList<DeviceType> hidden = hiddenTypes();
    std::vector<DeviceFilterRow> rows;
    const auto row = [&](DeviceType type) {
        const bool isHidden = hidden.contains(type);
        rows.push_back(DeviceFilterRow{
            .type = int(type),
            .label = deviceTypeLabel(type),
            .hidden = isHidden,
            .icon = iconName(isHidden ? IconId::deviceTypeHidden : IconId::deviceTypeShown),
        });
    };
    row(DeviceType::mac);
    row(DeviceType::windows);
    // This machine can always be controlled itself, so it has a row of its own.
    rows.push_back(DeviceFilterRow{.divider = true});
    row(DeviceType::thisDevice);
    return rows;
}

MediaCard MediaViewModel::cardOf(const MediaDeviceEntry& entry) const {
    return MediaCard{
        .key = entry.device.fingerprint,
        .title = displayName(entry.entry) + (entry.paired ? QString() : QStringLiteral(" *")),
        .model = entry.device.deviceModel.value_or(deviceTypeLabel(entry.device.deviceType)),
        .address = entry.device.ip,
        .icon = iconName(deviceTypeIcon(entry.device.deviceType)),
        .paired = entry.paired,
    };
}

MediaCard MediaViewModel::thisDeviceCard() const {
    const ThisDeviceCard card = thisDeviceEntry(parts_.localDevice.state());
    return MediaCard{
        .key = kThisDeviceKey,
        .title = card.entry.alias,
        .model = card.cardDevice.deviceModel.value_or(deviceTypeLabel(card.cardDevice.deviceType)),
        .address = card.cardDevice.ip,
        .icon = iconName(deviceTypeIcon(card.cardDevice.deviceType)),
        .paired = true,
        .thisDevice = true,
    };
}

void MediaViewModel::rebuild() {
    const QList<DeviceType> hidden = hiddenTypes();
    cards_ = buildMediaDeviceCards(parts_.pairedDevices.state(), parts_.nearbyDevices.state().devices, hidden,
                                   parts_.settings.state().hideUnpaired);
    std::vector<MediaCard> shown;
    std::vector<MediaCard> tucked;
    for (const auto& entry : cards_.visible) shown.push_back(cardOf(entry));
    for (const auto& entry : cards_.hidden) tucked.push_back(cardOf(entry));
    (hidden.contains(DeviceType::thisDevice) ? tucked : shown).push_back(thisDeviceCard());

    const int previousPeers = visiblePeers_;
    visiblePeers_ = int(cards_.visible.size());
    // The placeholder slides only between two builds that both showed peers; it appears or goes
    // at once when there were none or are none any more.
    placeholderAnimated_ = previousPeers > 0 && visiblePeers_ > 0;
    visible_.setItems(std::move(shown));
    hidden_.setItems(std::move(tucked));
    filterRows_.setItems(buildFilterRows());
    Q_EMIT cardsChanged();
}

void MediaViewModel::scan() { startScan(false); }

void MediaViewModel::pullToRefresh() {
    if (!refreshing_) startScan(true);
}

void MediaViewModel::startScan(bool pulled) {
    if (pulled) setRefreshing(true);
    DeviceNetwork& network = parts_.network;
    QPointer self(this);
    intents_.run(QStringLiteral("Scanning for devices"), [&network, self, pulled]() -> QCoro::Task<> {
        // The pull's spinner goes when the scan ends, however it ends.
        const auto ended = qScopeGuard([self, pulled] {
            if (self && pulled) self->setRefreshing(false);
        });
        auto scanning = network.smartScan(false, true);
        co_await std::move(scanning);
    });
}

void MediaViewModel::setRefreshing(bool on) {
    if (std::exchange(refreshing_, on) != on) Q_EMIT refreshingChanged();
}

std::optional<MediaDeviceEntry> MediaViewModel::entryByKey(const QString& key) const {
    for (const auto* list : {&cards_.visible, &cards_.hidden})
        for (const MediaDeviceEntry& entry : *list)
            if (entry.device.fingerprint == key) return entry;
    return std::nullopt;
}

void MediaViewModel::openCard(const QString& key) {
    intents_.run(QStringLiteral("Opening a device"), [this, key]() -> QCoro::Task<> {
        if (key == kThisDeviceKey) {
            const Device local = parts_.localDevice.state();
            parts_.openRemoteControl({.entry = thisDeviceEntry(local).entry, .device = local, .isLocal = true});
            co_return;
        }
        const std::optional<MediaDeviceEntry> entry = entryByKey(key);
        if (!entry) co_return;
        if (entry->paired) {
            parts_.openRemoteControl({.entry = entry->entry, .device = entry->device, .isLocal = false});
            co_return;
        }
        // The pairing flow asks first and reports by toasts; nothing of this page is used after.
        auto pairing = parts_.network.requestPairing(entry->device, true);
        co_await std::move(pairing);
    });
}

void MediaViewModel::toggleHiddenDevices() {
    hiddenExpanded_ = !hiddenExpanded_;
    Q_EMIT hiddenExpandedChanged();
}

void MediaViewModel::toggleDeviceType(int type) {
    if (type < 0 || type > int(DeviceType::thisDevice)) return;
    // Toggled on the hidden types as the toggles before it leave them, not as this menu shows
    // them: the menu stays open for several, and each counts.
    intents_.run(QStringLiteral("Changing the hidden device types"),
                 [this, type] { return parts_.toggleHiddenDeviceType(DeviceType(type)); });
}

}  // namespace plovaxen
