/*
 * Reads this machine's addresses and publishes them as state. refreshNetwork sets up the
 * connectivity watch and then computes; later changes restart a debounce timer, whose callback
 * starts a detached computation. Coroutines here can outlive the notifier, so they hold a copy of
 * the shared alive_ flag and test it after a suspension before they touch members.
 */
#include "net/network/NetworkStateNotifier.h"

#include "core/providers/CoreProviders.h"

#include <QStringList>

namespace plovaxen {
namespace {

// A connectivity change arrives from a timer; nobody awaits the recomputation it starts.
QCoro::Task<> refreshDetached(NetworkStateNotifier* notifier, std::shared_ptr<bool> alive) {
    // With no awaiting caller, an exception would have nobody to handle it, so it ends here as a
    // log line.
    try {
        co_await notifier->refreshAfterConnectivityChange();
    } catch (const std::exception& error) {
        if (*alive) Logger(QStringLiteral("NetworkInfo")).warning(QStringLiteral("Network refresh failed"), errorText(error));
    }
}

}  // namespace

NetworkStateNotifier::NetworkStateNotifier(Clock& clock, NetworkSources sources)
    : clock_(clock), sources_(std::move(sources)), debounce_(clock.createTimer()) {
    // The timer looks up onSettled_ when it fires, because the callback is only supplied later by
    // watchConnectivity.
    debounce_->setCallback([this] {
        if (onSettled_) onSettled_();
    });
}

NetworkStateNotifier::~NetworkStateNotifier() { *alive_ = false; }

QCoro::Task<> NetworkStateNotifier::refreshNetwork() {
    // The watch is set up before the first computation, so a change during that computation still
    // triggers another one.
    watchConnectivity([this] { refreshDetached(this, alive_); });
    co_await compute();
}

QCoro::Task<> NetworkStateNotifier::refreshAfterConnectivityChange() { co_await compute(); }

QCoro::Task<> NetworkStateNotifier::compute() {
    // The number is taken before the first suspension, so it reflects the order in which
    // computations started, not the order in which they finish.
    const quint64 sequence = ++started_;
    const std::shared_ptr<bool> alive = alive_;
    NetworkAddresses addresses = co_await readAddresses();
    if (!*alive) co_return;
    // Example: run 1 waits for the host while run 2 starts and finishes, setting applied_ to 2.
    // When run 1 resumes, 1 <= 2 holds and its older result is dropped. Had run 1 finished first,
    // both would have been applied in turn.
    if (sequence <= applied_) {
        log_.fine(QStringLiteral("Dropped a network state that a newer one overtook"));
        co_return;
    }
    applied_ = sequence;
    // Stored before setState, so code that reacts to the new state finds the sweep list of the
    // same reading. It is also updated when the local addresses are unchanged and nothing is
    // published.
    legacyScanIps_ = addresses.legacyScanIps;
    log_.info(QStringLiteral("Network state: %1, legacy scan: %2")
                  .arg(bracketList(addresses.localIps), bracketList(addresses.legacyScanIps)));
    setState(NetworkState{std::move(addresses.localIps), true});
}

QCoro::Task<NetworkAddresses> NetworkStateNotifier::readAddresses() {
    const std::shared_ptr<bool> alive = alive_;
    std::optional<QString> wifi;
    try {
        // This source is called without a suspension, so members are still valid here and in its
        // handler. An unset source counts as no Wi-Fi address.
        wifi = sources_.wifiAddress ? sources_.wifiAddress() : std::nullopt;
    } catch (const std::exception& error) {
        log_.warning(QStringLiteral("Failed to get wifi IP"), errorText(error));
    }
    std::vector<InterfaceAddressRecord> interfaces;
    bool failed = false;
    QString failure;
    try {
        auto listing = listInterfaceAddresses();
        std::vector<InterfaceAddressRecord> listed = co_await std::move(listing);
        interfaces = std::move(listed);
    } catch (const std::exception& error) {
        failed = true;
        failure = errorText(error);
    }
    // Only the log below needs this object; the addresses are returned either way.
    if (*alive && failed) log_.log(LogLevel::Info, QStringLiteral("Failed to get network interfaces"), failure);
    // After a failed listing the interfaces are empty, yet a private Wi-Fi address alone still
    // gives one local and one sweep address.
    NetworkAddresses addresses = computeNetworkAddresses(interfaces, wifi);
    if (*alive && !addresses.ignored.empty()) {
        QStringList texts;
        for (const InterfaceAddressRecord& entry : addresses.ignored) texts << toText(entry);
        log_.info(QStringLiteral("Ignoring automatic legacy scan addresses: [%1]").arg(texts.join(QLatin1String(", "))));
    }
    co_return addresses;
}

QCoro::Task<std::vector<InterfaceAddressRecord>> NetworkStateNotifier::listInterfaceAddresses() {
    // Copies, so that the sources stay valid while the host is asked even if this object goes.
    const auto askHost = sources_.hostInterfaceReply;
    const auto platform = sources_.platformInterfaces;
    if (askHost) {
        std::optional<std::vector<InterfaceAddressRecord>> fromHost;
        try {
            // Named first: g++ 12 mishandles temporaries inside a co_await expression.
            auto asking = askHost();
            const QVariant reply = co_await std::move(asking);
            fromHost = interfaceAddressesFromHostReply(reply);
        } catch (const std::exception&) {
            // A host without the method or with a failing one: the platform list serves.
        }
        // Any list parsed from the reply wins, even an empty one. Only an exception or a reply
        // that parses to nothing falls through to the platform list.
        if (fromHost) co_return std::move(*fromHost);
    }
    if (!platform) co_return std::vector<InterfaceAddressRecord>{};
    co_return platform();
}

void NetworkStateNotifier::watchConnectivity(std::function<void()> callback) {
    // A second call returns here and its callback is ignored; the first one stays in force.
    if (connectivity_ || !sources_.watchConnectivity) return;
    onSettled_ = std::move(callback);
    try {
        // Each change restarts the wait: changes at 0, 100 and 300 ms lead to one callback at
        // about 700 ms. If subscribing throws, connectivity_ stays empty and the next
        // refreshNetwork tries again.
        connectivity_ = sources_.watchConnectivity([this] { debounce_->start(kConnectivityDebounce, false); });
    } catch (const std::exception& error) {
        log_.warning(QStringLiteral("Cannot watch network changes; the state is refreshed only on start and wake-up"),
                     errorText(error));
    }
}

std::shared_ptr<NetworkStateNotifier> NetworkStateProvider::create(AppContainer& container) {
    return std::make_shared<NetworkStateNotifier>(container.read<ClockProvider>(),
                                                  container.read<NetworkSourcesProvider>());
}

}  // namespace plovaxen
