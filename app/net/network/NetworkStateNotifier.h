#pragma once

#include "core/logging/Log.h"
#include "core/state/AppContainer.h"
#include "core/state/Notifier.h"
#include "core/state/Subscription.h"
#include "core/time/Clock.h"
#include "net/network/NetworkAddresses.h"
#include "net/network/NetworkSources.h"
#include "net/network/NetworkState.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace plovaxen {

// Holds this machine's network state and recomputes it at start-up, on wake-up and after the
// connectivity settles. A change of the local addresses is published; the same addresses again
// publish nothing, so discovery is not restarted for nothing.
//
// Computations may overlap (start-up and a connectivity change); each carries a sequence
// number, and a result that finishes after a newer one was applied is dropped, so the state
// always shows the latest look at the interfaces.
class NetworkStateNotifier : public Notifier<NetworkState> {
public:
    static constexpr Millis kConnectivityDebounce{400};

    NetworkStateNotifier(Clock& clock, NetworkSources sources);
    ~NetworkStateNotifier() override;

    // Starts watching connectivity (once), then recomputes the state.
    QCoro::Task<> refreshNetwork();
    // Recomputes the state.
    QCoro::Task<> refreshAfterConnectivityChange();

    // The addresses whose /24 subnets the smart scan may sweep, as last computed.
    const std::vector<QString>& legacyScanIps() const { return legacyScanIps_; }

    // One look at the interfaces and the Wi-Fi address; failures of either are logged and
    // count as nothing found.
    QCoro::Task<NetworkAddresses> readAddresses();
    // The host's interface list; when the host fails, answers null or anything malformed, the
    // platform's own list (which may throw).
    QCoro::Task<std::vector<InterfaceAddressRecord>> listInterfaceAddresses();
    // Subscribes to connectivity changes unless subscribed already; every burst of changes
    // runs `callback` once, kConnectivityDebounce after its last change.
    void watchConnectivity(std::function<void()> callback);

private:
    QCoro::Task<> compute();

    Clock& clock_;
    NetworkSources sources_;
    Logger log_{QStringLiteral("NetworkInfo")};
    std::vector<QString> legacyScanIps_;
    Subscription connectivity_;
    std::function<void()> onSettled_;
    std::unique_ptr<ClockTimer> debounce_;
    quint64 started_ = 0;
    quint64 applied_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

struct NetworkStateProvider {
    using Value = NetworkStateNotifier;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
