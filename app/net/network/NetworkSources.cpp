/*
 * Binds the source functions to the real machine: the host's method channel, Qt's interface list,
 * the wireless address and the netlink watch. Nothing is queried here; each source does its work
 * when it is called.
 */
#include "net/network/NetworkSources.h"

#include "core/channel/MethodChannel.h"
#include "net/network/NetlinkConnectivityWatch.h"
#include "net/network/PlatformInterfaces.h"

#include <memory>

namespace plovaxen {
namespace {

QCoro::Task<QVariant> askHostForInterfaces(BinaryMessenger* host) {
    const MethodChannel channel(*host, QStringLiteral("plovaxen.velmor/windows"));
    QVariant reply = co_await channel.call(QStringLiteral("getNetworkInterfaceAddresses"));
    co_return reply;
}

Subscription watchNetlink(std::function<void()> onChange) {
    auto watch = std::make_shared<NetlinkConnectivityWatch>(std::move(onChange));
    // The closure owns the watch, and resetting the pointer destroys it and closes its socket. The
    // shared pointer keeps the closure copyable, which a QObject is not.
    return Subscription([watch]() mutable { watch.reset(); });
}

}  // namespace

NetworkSources systemNetworkSources(BinaryMessenger* host) {
    NetworkSources sources;
    // Without a host the function stays empty, and listInterfaceAddresses tests for that before
    // calling it.
    if (host) sources.hostInterfaceReply = [host] { return askHostForInterfaces(host); };
    sources.platformInterfaces = [] { return platformInterfaceAddresses(); };
    sources.wifiAddress = [] { return wifiIpv4Address(); };
    sources.watchConnectivity = watchNetlink;
    return sources;
}

}  // namespace plovaxen
