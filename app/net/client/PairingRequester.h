#pragma once

#include "core/records/Device.h"
#include "core/records/PairedDevice.h"
#include "net/http/client/CancelToken.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace plovaxen {

class PairedDevicesNotifier;
class FingerprintCache;
class NearbyDevicesNotifier;
class NetworkLogNotifier;
class PairingConfirmation;
class PeerClient;
class PeerHttpClient;
class PeerRequestFailure;
class ToastSink;
struct PeerResponse;

// Asks another instance to pair with this one. The request goes over the pairing client, which
// waits as long as the other side's user takes to answer (up to its upper bound) and can be
// cancelled by the caller; it is pinned to the certificate seen in discovery. Every outcome
// ends in a toast and a network-log line; on success the entry for the peer is stored with the
// pair id the peer gave us.
//
// The interface installs the confirmation sheet and the toasts once it exists; until then
// requests go out unasked and outcomes reach the network log only.
class PairingRequester {
public:
    PairingRequester(PeerHttpClient& pairingClient, FingerprintCache& cache, NetworkLogNotifier& networkLog,
                     PeerClient& peerClient, NearbyDevicesNotifier& nearbyDevices,
                     PairedDevicesNotifier& pairedDevices);
    ~PairingRequester();

    void setConfirmation(std::shared_ptr<PairingConfirmation> confirmation) { confirmation_ = std::move(confirmation); }
    void setToastSink(std::shared_ptr<ToastSink> toasts) { toasts_ = std::move(toasts); }

    // With `confirm`, asks the user first (when the interface can ask). Throws nothing for the
    // outcomes of the exchange; a cancelled request ends without a toast.
    QCoro::Task<> requestPairing(Device device, bool confirm, CancelToken cancel);

private:
    QCoro::Task<> handleFailure(const Device& device, const QString& name, const PeerRequestFailure& failure,
                                const CancelToken& cancel);
    QCoro::Task<> handleReply(const Device& device, PairedDevice pending, const PeerResponse& response);
    void log(const QString& line) const;
    void toast(const QString& text, bool isError) const;

    PeerHttpClient& pairingClient_;
    FingerprintCache& cache_;
    NetworkLogNotifier& networkLog_;
    PeerClient& peerClient_;
    NearbyDevicesNotifier& nearbyDevices_;
    std::shared_ptr<PairingConfirmation> confirmation_;
    std::shared_ptr<ToastSink> toasts_;
    PairedDevicesNotifier& pairedDevices_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
