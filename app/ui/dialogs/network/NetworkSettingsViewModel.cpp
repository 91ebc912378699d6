/*
 * Holds the network dialog's fields as an editable copy of the settings and writes them back on
 * save(). Saving parses the texts, stops on a bad multicast group, and otherwise collects the
 * setters' tasks in a list with the port first. closeOnceStored() then awaits them in that order
 * and ends the dialog with the port. editNetworkSettings() waits for that answer on behalf of the
 * caller.
 */
#include "ui/dialogs/network/NetworkSettingsViewModel.h"

#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "net/scan/IpRange.h"
#include "ui/dialogs/network/FirewallRulesViewModel.h"
#include "ui/dialogs/network/NetworkSettingsInput.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/navigation/ViewModelRoute.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>

namespace plovaxen {
namespace {

// Fetched anew on each call, so the getters return the new language's texts once textsChanged
// makes the bindings read them again.
const auto& networkTexts() { return currentTranslations().settings().network(); }

}  // namespace

NetworkSettingsViewModel::NetworkSettingsViewModel(SettingsNotifier& settings, SnackbarNotifier& snackbars,
                                                   Navigator& navigator, QObject* parent)
    : QObject(parent), settings_(settings), snackbars_(snackbars), navigator_(navigator) {
    const SettingsState& state = settings.state();
    portText_ = QString::number(state.port);
    // Group and port are stored apart but edited as one text; multicastGroupFromInput() splits
    // them again on saving.
    groupText_ = multicastGroupText(state.multicastGroup, state.multicastPort);
    rangeText_ = state.scanIpRange.value_or(QString());
    multicast_ = state.multicastScan;
    mdns_ = state.mdnsScan;
    networkScan_ = state.fullNetScan;
    bindings_.onLanguageChange(this, &NetworkSettingsViewModel::textsChanged);
    // The error under the group field is translated too, but has its own notify signal.
    bindings_.onLanguageChange(this, &NetworkSettingsViewModel::groupErrorChanged);
}

QString NetworkSettingsViewModel::title() const { return networkTexts().title(); }
QString NetworkSettingsViewModel::firewallText() const { return networkTexts().updateFirewallRules(); }
QString NetworkSettingsViewModel::portHint() const { return networkTexts().portHint(); }
QString NetworkSettingsViewModel::portHelp() const { return networkTexts().portHelp(); }
QString NetworkSettingsViewModel::multicastText() const { return networkTexts().multicast(); }
QString NetworkSettingsViewModel::groupHint() const { return networkTexts().multicastHint(); }
QString NetworkSettingsViewModel::groupHelp() const { return networkTexts().multicastHelp(); }
QString NetworkSettingsViewModel::mdnsText() const { return networkTexts().mdns(); }
QString NetworkSettingsViewModel::mdnsHelp() const { return networkTexts().mdnsHelp(); }
QString NetworkSettingsViewModel::networkScanText() const { return networkTexts().networkScan(); }
QString NetworkSettingsViewModel::rangeHint() const { return networkTexts().ipRangeHint(); }
QString NetworkSettingsViewModel::rangeHelp() const { return networkTexts().ipRangeHelp(); }

void NetworkSettingsViewModel::setGroupText(const QString& text) {
    if (text == groupText_) return;
    groupText_ = text;
    Q_EMIT fieldsChanged();
    // Editing the group withdraws the earlier rejection, and the signal goes out only if an error
    // was showing. The new text is not checked until the next save().
    if (std::exchange(groupRejected_, false)) Q_EMIT groupErrorChanged();
}

void NetworkSettingsViewModel::setMulticast(bool on) {
    if (on == multicast_) return;
    multicast_ = on;
    Q_EMIT fieldsChanged();
    // Only switching off clears the error, since the group is then no longer required.
    if (!on && std::exchange(groupRejected_, false)) Q_EMIT groupErrorChanged();
}

QString NetworkSettingsViewModel::groupError() const {
    return groupRejected_ ? networkTexts().invalidMulticastGroup() : QString();
}

void NetworkSettingsViewModel::save() {
    const int port = portFromInput(portText_);
    const MulticastGroupInput group = multicastGroupFromInput(groupText_);
    // The group matters only while multicast is on. Off, a group that could never be joined
    // blocks nothing (its field cannot even be edited): the stored group stays.
    const bool groupValid = isMulticastGroup(group.group);
    // This check comes before any setter is called, so a rejected group leaves the stored settings
    // untouched.
    if (multicast_ && !groupValid) {
        groupRejected_ = true;
        Q_EMIT groupErrorChanged();
        return;
    }
    const QString range = rangeText_.trimmed();
    // Every setter runs, whatever happens to the dialog meanwhile: a port stored without the rest
    // (or without the restart that follows) would leave the server and discovery out of step.
    // They are handed to the store together, so one write of the file holds them all.
    std::vector<QCoro::Task<>> writes;
    // Must stay first in the list: closeOnceStored() takes the first write to finish as proof that
    // the port is stored.
    writes.push_back(settings_.setPort(port));
    if (groupValid) {
        writes.push_back(settings_.setMulticastGroup(group.group));
        // Passed on even when absent, so that removing ":5000" from the field also removes the
        // stored port.
        writes.push_back(settings_.setMulticastPort(group.port));
    }
    writes.push_back(settings_.setMulticastScan(multicast_));
    writes.push_back(settings_.setMdnsScan(mdns_));
    writes.push_back(settings_.setFullNetScan(networkScan_));
    // An empty field clears the stored range, whereas one that does not parse adds no write and so
    // keeps it.
    if (range.isEmpty())
        writes.push_back(settings_.setScanIpRange(std::nullopt));
    else if (parseIpRange(range))
        writes.push_back(settings_.setScanIpRange(range));
    else
        snackbars_.showSnackbar(networkTexts().invalidIpRange(), SnackbarPosition::bottom, SnackbarType::error);
    closeOnceStored(port, std::move(writes));
}

QCoro::Task<> NetworkSettingsViewModel::closeOnceStored(int port, std::vector<QCoro::Task<>> writes) {
    // The model may be destroyed during a wait. The snackbars reference and the logger copy are
    // therefore taken now, so that a failure can still be reported afterwards.
    const QPointer self(this);
    SnackbarNotifier& snackbars = snackbars_;
    const Logger log = log_;
    bool portStored = false;
    try {
        // The port's write comes first.
        for (QCoro::Task<>& write : writes) {
            // The first write that throws ends the loop, so one toast is shown even if later
            // writes would fail too.
            co_await std::move(write);
            // Set after each write, but the first one decides. If the port is stored and the group
            // then fails, the toast appears and the dialog still closes with the port; if the port
            // itself fails, it stays open.
            portStored = true;
        }
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        log.warning(QStringLiteral("Saving the network settings failed"), text);
        snackbars.showSnackbar(text, SnackbarPosition::bottom, SnackbarType::error);
    }
    if (portStored && self) Q_EMIT self->closeRequested(port);
}

void NetworkSettingsViewModel::showFirewallRules() {
    // Built from the fields as typed, through the same parsing as save(): an unusable port shows
    // the commands for the default port.
    auto* rules = new FirewallRulesViewModel(firewallPortsFromInput(portText_, groupText_, multicast_, mdns_),
                                             snackbars_, navigator_);
    openWithModel(navigator_, Route::Kind::Dialog, screenView(QStringLiteral("FirewallRulesDialog")), rules, this);
}

QCoro::Task<std::optional<int>> editNetworkSettings(Navigator& navigator, SettingsNotifier& settings,
                                                    SnackbarNotifier& snackbars, QObject* owner) {
    RouteResult route = openWithModel(navigator, Route::Kind::Dialog, screenView(QStringLiteral("NetworkSettingsDialog")),
                                      new NetworkSettingsViewModel(settings, snackbars, navigator), owner);
    const std::optional<QVariant> answer = co_await route;
    // Ending without an answer, or with an invalid QVariant, means that nothing was saved, so the
    // caller gets no port to restart on.
    if (!answer || !answer->isValid()) co_return std::nullopt;
    co_return answer->toInt();
}

}  // namespace plovaxen
