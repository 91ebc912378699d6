/*
 * Backs the devices tab: it mirrors the paired list into maps for QML and turns the user's actions
 * into asynchronous intents. Changes go to the paired notifier or the settings, and publishDevices
 * rebuilds the shown list from the notifier's state instead of editing it in place. Entries are
 * addressed by fingerprint, so an action finds its target after a reorder. Editing and deleting
 * check that the view-model still exists after each wait before using it again, while renaming and
 * telling the peer work on a copy of the services.
 */
#include "ui/screens/devices/DevicesViewModel.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "ui/dialogs/editDevice/EditDeviceFlow.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/theme/icons/DeviceTypeIcons.h"
#include "ui/theme/icons/IconGlyphs.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace plovaxen {

// Only the rights count: an edit that changes nothing but the address or the device type compares
// as equal, and editDevice then sends no hello.
bool grantsDiffer(const PairedDevice& a, const PairedDevice& b) {
    return a.allowPlayback != b.allowPlayback || a.allowVolume != b.allowVolume || a.allowOpenUrl != b.allowOpenUrl ||
           a.allowOpenFile != b.allowOpenFile || a.allowFullScreen != b.allowFullScreen;
}

DevicesViewModel::DevicesViewModel(DeviceScreenServices services, QObject* parent)
    : QObject(parent), services_(services), intents_(QStringLiteral("Devices"), services.toasts) {
    bindings_.onChange(services_.localDevice, &Device::alias, this, &DevicesViewModel::thisDeviceChanged);
    bindings_.listen(services_.paired, [this](const auto&, const auto&) { publishDevices(); });
    bindings_.onLanguageChange(this, &DevicesViewModel::textsChanged);
    // The list has to be rebuilt as well, because each map holds its move label as finished text
    // in the language of the moment.
    bindings_.onLanguageChange(this, &DevicesViewModel::publishDevices);
    // Fills the list for the first time, without waiting for a change.
    publishDevices();
}

QString DevicesViewModel::thisDeviceName() const { return services_.localDevice.state().alias; }

QString DevicesViewModel::deleteTooltip() const { return currentTranslations().common().deleteAction(); }

void DevicesViewModel::publishDevices() {
    QVariantList list;
    for (const PairedDevice& entry : services_.paired.state())
        list.append(QVariantMap{{"fingerprint", entry.fingerprint},
                                {"name", displayName(entry)},
                                {"moveLabel", currentTranslations().deviceScreens().moveDevice(displayName(entry))},
                                {"icon", iconName(deviceTypeIcon(entry.deviceType))}});
    // The new list is in place before the signal, since QML reads the property again in response
    // to it.
    devices_ = std::move(list);
    Q_EMIT devicesChanged();
}

// Returns a copy of the first match, so the caller's entry stays valid when the list changes
// during a dialog. The comparison is case-sensitive.
std::optional<PairedDevice> DevicesViewModel::entryOf(const QString& fingerprint) const {
    for (const PairedDevice& entry : services_.paired.state())
        if (entry.fingerprint == fingerprint) return entry;
    return std::nullopt;
}

void DevicesViewModel::moveDevice(const QString& fingerprint, int toIndex) {
    const qsizetype last = services_.paired.state().size() - 1;
    // An empty list must leave here: last is then -1, and std::clamp is undefined when its upper
    // bound lies below its lower one. With three entries last is 2, so an index of 7 becomes 2 and
    // one of -1 becomes 0.
    if (last < 0) return;
    // The entry is found where the moves before this one put it, when this one is made: a held
    // Ctrl+Up moves the row one place per repeat, whether or not the last one is stored yet.
    const qsizetype to = std::clamp<qsizetype>(toIndex, 0, last);
    intents_.run(QStringLiteral("Reordering the paired devices"), [this, fingerprint, to] {
        return services_.paired.move(fingerprint, to);
    });
}

void DevicesViewModel::editDevice(const QString& fingerprint) {
    const std::optional<PairedDevice> shown = entryOf(fingerprint);
    if (!shown) return;
    // The copy of the entry as shown is what the edited one is compared with at the end, whatever
    // happens to the list in between.
    intents_.run(QStringLiteral("Editing a paired device"), [this, shown = *shown]() -> QCoro::Task<> {
        // Becomes null when the view-model is destroyed, which can happen while the dialog is open
        // or the entry is being stored.
        QPointer self(this);
        auto editing = editPairedDevice(services_.navigator, shown, this);
        const std::optional<PairedDevice> edited = co_await std::move(editing);
        if (!self || !edited) co_return;
        auto storing = services_.paired.upsert(*edited);
        co_await std::move(storing);
        // The hello carries the current grants, so the peer is told only after the store has
        // finished.
        if (!self || !grantsDiffer(shown, *edited)) co_return;
        auto telling = notifyPeerOfGrants(*edited);
        co_await std::move(telling);
    });
}

// The services are copied and the entry is taken by value, so that both live in the coroutine and
// nothing after the lookup goes through the view-model.
QCoro::Task<> DevicesViewModel::notifyPeerOfGrants(PairedDevice edited) {
    // The peer learns our new grants from a hello; one not among the nearby devices is first
    // looked for at its stored address.
    const DeviceScreenServices services = services_;
    // Ignores case, unlike entryOf: a fingerprint reported in "AB" matches one stored as "ab".
    const auto nearbyWith = [&nearby = services_.nearby](const QString& fingerprint) -> std::optional<Device> {
        for (const Device& device : nearby.state().devices)
            if (device.fingerprint.compare(fingerprint, Qt::CaseInsensitive) == 0) return device;
        return std::nullopt;
    };
    std::optional<Device> device = nearbyWith(edited.fingerprint);
    if (!device) {
        auto probing = services.lookUpPaired(edited.ip, edited.port, edited.fingerprint);
        const std::optional<Device> found = co_await std::move(probing);
        // A peer that cannot be reached is given up on quietly; the new rights are stored by then.
        if (!found) co_return;
        device = found;
    }
    // Goes to the address of the device just found, which may differ from the stored one, but
    // under the paired fingerprint.
    auto hello = services.sendHello(device->ip, device->port, edited.fingerprint);
    co_await std::move(hello);
}

void DevicesViewModel::deleteDevice(const QString& fingerprint) {
    const std::optional<PairedDevice> entry = entryOf(fingerprint);
    if (!entry) return;
    // The name is worked out now, from the entry at hand, since only the fingerprint is kept
    // besides it.
    intents_.run(QStringLiteral("Deleting a paired device"), [this, fingerprint, name = displayName(*entry)]() -> QCoro::Task<> {
        QPointer self(this);
        const auto& texts = currentTranslations().confirm();
        auto asking = confirm(services_.navigator, texts.deleteDevice(name), texts.cannotBeUndone(),
                              Confirmation::destructive, this);
        const std::optional<bool> yes = co_await std::move(asking);
        // Both "Cancel" (false) and a dismissal (no value) count as no.
        if (!self || !yes.value_or(false)) co_return;
        auto removing = services_.paired.removeWhere(fingerprint);
        co_await std::move(removing);
    });
}

void DevicesViewModel::renameThisDevice() {
    // No QPointer is needed here: the view-model serves only as the dialog's owner, before the
    // first suspension, and the later steps use the copied services.
    intents_.run(QStringLiteral("Renaming this device"), [this]() -> QCoro::Task<> {
        // Once the name is chosen the rename runs to its end, whether or not the tab stays.
        const DeviceScreenServices services = services_;
        const QString current = services.settings.state().deviceName;
        auto asking = askText(services.navigator,
                              {.title = currentTranslations().devices().editDeviceName(), .initialText = current,
                               .hint = currentTranslations().settings().deviceName()},
                              this);
        const std::optional<QString> typed = co_await std::move(asking);
        // Dismissed, blank and unchanged names all stop here, so that none of them costs a server
        // restart. With "Desk" as the current name, typing "Desk " does nothing, as askText trims
        // it first.
        if (!typed || typed->isEmpty() || *typed == current) co_return;

        auto storing = services.settings.setDeviceName(*typed);
        co_await std::move(storing);
        // Covers the restart alone. An error while storing the name, or one of another type,
        // leaves the coroutine through its task.
        try {
            // Under the name just stored; what the server makes of it is stored again.
            auto restarting = restartServerWithSettings(services.restartSteps);
            co_await std::move(restarting);
        } catch (const ServerRestartFailed& error) {
            // The new name stays stored; the server stays down until it is restarted.
            Logger(QStringLiteral("Devices")).warning(QStringLiteral("The server did not restart under the new name"),
                                                      QString::fromUtf8(error.what()));
            // The notifier is optional; without one the log entry above is the only trace of the
            // failure.
            if (services.toasts)
                services.toasts->showSnackbar(currentTranslations().deviceScreens().renameRestartFailed(),
                                              SnackbarPosition::bottom, SnackbarType::error);
        }
    });
}

}  // namespace plovaxen
