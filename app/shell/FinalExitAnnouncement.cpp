/*
 * Keeps a prepared exit announcement in an atomic pointer, so that sending it needs neither the
 * container nor the event loop. standBy() fills the pointer and refills it on changes, and
 * sendNow() reads it on whichever thread calls. The claimed flag is never set back, so sendNow()
 * sends at most once, and not at all after the exit clean-up has claimed.
 */
#include "shell/FinalExitAnnouncement.h"

#include "core/networklog/NetworkLogNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/AppContainer.h"
#include "net/discovery/DiscoveryProviders.h"
#include "net/network/NetworkStateNotifier.h"

#include <tuple>

namespace plovaxen {

FinalExitAnnouncement& FinalExitAnnouncement::ofProcess() {
    // Never destroyed: the display-loss hook may still call it while the process ends.
    static FinalExitAnnouncement* const announcement = new FinalExitAnnouncement;
    return *announcement;
}

FinalExitAnnouncement::FinalExitAnnouncement(SocketOpener openSocket) : openSocket_(std::move(openSocket)) {}

Subscription FinalExitAnnouncement::standBy(AppContainer& container) {
    MulticastService& multicast = container.read<MulticastServiceProvider>();
    const auto prepare = [this, &multicast] {
        makeReady(std::make_shared<const PreparedExitAnnouncement>(multicast.prepareExitAnnouncement()));
    };
    prepare();
    // Shared, so that the end callback below keeps both subscriptions alive until it resets them.
    auto network = std::make_shared<Subscription>(
        container.read<NetworkStateProvider>().listen([prepare](const NetworkState&, const NetworkState&) { prepare(); }));
    auto settings = std::make_shared<Subscription>(container.read<SettingsProvider>().select(
        [](const SettingsState& settings) {
            return std::make_tuple(settings.multicastGroup, settings.multicastPort, settings.port);
        },
        [prepare](const auto&, const auto&) { prepare(); }));
    // The listeners end before the withdrawal; the other way round, a change could make an
    // announcement ready again.
    return Subscription([this, network, settings] {
        network->reset();
        settings->reset();
        makeReady(nullptr);
    });
}

void FinalExitAnnouncement::makeReady(std::shared_ptr<const PreparedExitAnnouncement> announcement) {
    ready_.store(std::move(announcement));
}

bool FinalExitAnnouncement::claim() { return !claimed_.exchange(true); }

void FinalExitAnnouncement::sendNow() {
    // The local pointer keeps the announcement alive while it is sent, even if makeReady()
    // replaces it meanwhile.
    const std::shared_ptr<const PreparedExitAnnouncement> announcement = ready_.load();
    // Readiness is tested first, so that a call with nothing ready does not use up the claim.
    if (!announcement || !claim()) return;
    // Straight to the process log: the network log's list belongs to the event loop, which
    // runs no more (and this may be another thread).
    sendExitAnnouncement(*announcement, openSocket_, [](const QString& line) { printNetworkLogLine(line); });
}

}  // namespace plovaxen
