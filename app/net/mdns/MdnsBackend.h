#pragma once

#include "net/mdns/MdnsAdvertisement.h"
#include "net/mdns/MdnsResolvedService.h"

#include <QString>

namespace plovaxen {

// What the mDNS system reports back. Every call comes from the event loop.
class MdnsBackendListener {
public:
    virtual ~MdnsBackendListener() = default;

    // The mDNS daemon cannot be reached (once per outage); advertising and browsing resume on
    // their own when it is back.
    virtual void onDaemonUnavailable(const QString& reason) = 0;
    // The daemon is reachable again after onDaemonUnavailable.
    virtual void onDaemonAvailable() = 0;

    // The advertisement was handed to the daemon under `name`: at first, after the daemon came
    // back and after a name collision.
    virtual void onAdvertised(const QString& name) = 0;
    // Nobody on the network objected to `name`: the service is visible.
    virtual void onAdvertiseEstablished(const QString& name) = 0;
    // Another service holds `takenName`; the advertisement goes on as `nextName`.
    virtual void onAdvertiseNameCollision(const QString& takenName, const QString& nextName) = 0;
    // The advertisement was given up; advertise() may try again.
    virtual void onAdvertiseFailed(const QString& error) = 0;

    // Browsing was handed to the daemon: at first and after the daemon came back.
    virtual void onBrowsing() = 0;
    // Browsing was given up; browse() may try again.
    virtual void onBrowseFailed(const QString& error) = 0;
    // A service was resolved, or its data changed.
    virtual void onServiceResolved(const MdnsResolvedService& service) = 0;
    virtual void onResolveFailed(const QString& name, const QString& error) = 0;
    // No instance of the service is seen any more, also when the daemon went away.
    virtual void onServiceLost(const QString& name) = 0;
};

// The mDNS system: advertises one service and browses one service type. Both are wishes
// that hold until withdrawn: the backend keeps them up across daemon restarts.
class MdnsBackend {
public:
    virtual ~MdnsBackend() = default;

    void setListener(MdnsBackendListener* listener) { listener_ = listener; }

    // Advertises `advertisement` in place of any earlier one.
    virtual void advertise(const MdnsAdvertisement& advertisement) = 0;
    virtual void stopAdvertising() = 0;
    // Browses for `type` and resolves every service found (IPv4 addresses).
    virtual void browse(const QString& type) = 0;
    virtual void stopBrowsing() = 0;

protected:
    MdnsBackendListener* listener() const { return listener_; }

private:
    MdnsBackendListener* listener_ = nullptr;
};

}  // namespace plovaxen
