/*
 * Lists found devices that are not paired yet and starts scans, pairing requests and the
 * add-by-address flow from the dialog. The rows are derived from two sources, the scan results and
 * the paired list, and are rebuilt whenever either changes. Actions go through intents_ and
 * capture copies of the services or callbacks they need, so their lambdas hold no pointer to this
 * model. Those that lead elsewhere ask the dialog to close first.
 */
#include "ui/dialogs/nearby/NearbyDevicesViewModel.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "i18n/Translations.h"
#include "ui/dialogs/addDevice/AddDeviceFlow.h"
#include "ui/theme/icons/DeviceTypeIcons.h"
#include "ui/theme/icons/IconGlyphs.h"

#include <algorithm>

namespace plovaxen {

NearbyDevicesViewModel::NearbyDevicesViewModel(DeviceScreenServices services, QObject* parent)
    : QObject(parent),
      services_(services),
      rows_([](const NearbyDeviceRow& row) { return QVariant(row.ip); },
            {{"ip", [](const NearbyDeviceRow& row) { return QVariant(row.ip); }},
             {"deviceName", [](const NearbyDeviceRow& row) { return QVariant(row.name); }},
             {"deviceIcon", [](const NearbyDeviceRow& row) { return QVariant(row.icon); }}}),
      intents_(QStringLiteral("NearbyDevices"), services.toasts) {
    bindings_.onChange(services_.nearby, &NearbyDevicesState::scanningNow, this,
                       &NearbyDevicesViewModel::scanningChanged);
    bindings_.onChange(services_.nearby, &NearbyDevicesState::devices, this, &NearbyDevicesViewModel::refreshRows);
    // Pairing a device changes no scan result, so without this binding its row would stay in the
    // list.
    bindings_.onChange(services_.paired, this, &NearbyDevicesViewModel::refreshRows);
    bindings_.onLanguageChange(this, &NearbyDevicesViewModel::textsChanged);
    // The bindings report later changes; this shows what was found before the dialog opened.
    refreshRows();
}

QString NearbyDevicesViewModel::title() const { return currentTranslations().nearby().title(); }
QString NearbyDevicesViewModel::emptyText() const { return currentTranslations().nearby().noUnpairedDevices(); }
QString NearbyDevicesViewModel::addByAddressLabel() const {
    return currentTranslations().devices().add().lookUpIpAddress();
}
QString NearbyDevicesViewModel::refreshTooltip() const { return currentTranslations().common().refresh(); }

QList<Device> NearbyDevicesViewModel::unpairedDevices() const {
    const QList<PairedDevice>& paired = services_.paired.state();
    QList<Device> unpaired;
    for (const Device& device : services_.nearby.state().devices) {
        // Fingerprints are matched without regard to case, so "AB12" and "ab12" are the same
        // device. The address is not compared, since it can change while the fingerprint stays.
        const bool isPaired = std::any_of(paired.begin(), paired.end(), [&](const PairedDevice& entry) {
            return entry.fingerprint.compare(device.fingerprint, Qt::CaseInsensitive) == 0;
        });
        if (!isPaired) unpaired.append(device);
    }
    return unpaired;
}

void NearbyDevicesViewModel::refreshRows() {
    std::vector<NearbyDeviceRow> rows;
    for (const Device& device : unpairedDevices())
        rows.push_back({device.ip, device.alias, iconName(deviceTypeIcon(device.deviceType))});
    rows_.setItems(std::move(rows));
}

void NearbyDevicesViewModel::shown() {
    // Further calls do nothing, so showing the dialog again does not start a second automatic
    // scan.
    if (scanned_) return;
    scanned_ = true;
    intents_.run(QStringLiteral("Scanning for nearby devices"),
                 [scan = services_.smartScan] { return scan(false, false); });
}

void NearbyDevicesViewModel::scan() {
    // The second argument is what differs from shown(): true here forces the scan. scanned_ is
    // left alone, as it guards only the automatic one.
    intents_.run(QStringLiteral("Scanning for nearby devices"),
                 [scan = services_.smartScan] { return scan(false, true); });
}

void NearbyDevicesViewModel::pair(const QString& ip) {
    // Looked up afresh instead of trusting the tapped row: the device may have vanished or been
    // paired since, and then nothing happens and the dialog stays open.
    const QList<Device> unpaired = unpairedDevices();
    const auto found = std::find_if(unpaired.begin(), unpaired.end(), [&](const Device& d) { return d.ip == ip; });
    if (found == unpaired.end()) return;
    Q_EMIT closeRequested();
    // The device is copied into the lambda because `found` points into a list that ends with this
    // method.
    intents_.run(QStringLiteral("Asking a nearby device to pair"),
                 [pair = services_.requestPairing, device = *found] { return pair(device, false); });
}

void NearbyDevicesViewModel::addByAddress() {
    Q_EMIT closeRequested();
    intents_.run(QStringLiteral("Adding a device by its address"), [services = services_] { return openAddDevice(services); });
}

}  // namespace plovaxen
