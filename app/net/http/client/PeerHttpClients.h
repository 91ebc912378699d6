#pragma once

#include "net/http/client/PeerHttpClient.h"

namespace plovaxen {

// The long-lived clients through which this instance talks to its peers, all presenting the
// same identity and pinning through the same cache:
// - probe: info probes and hello; 2 s for connect, send and reply;
// - poll: the media-state poll; 2 s likewise;
// - command: media actions, open-url, open-file, media files; 10 s to connect and send, and
//   each request sets its own receive time-out;
// - pairing: the pair request, which the peer holds until its user answers: no receive
//   time-out short of 10 minutes, TCP keep-alive to notice a peer that vanished meanwhile;
//   the requester cancels it when the user gives up.
class PeerHttpClients {
public:
    static constexpr Millis kProbeTimeout{2000};
    static constexpr Millis kCommandConnectTimeout{10'000};
    static constexpr Millis kPairingReplyLimit{10 * 60 * 1000};

    PeerHttpClients(Clock& clock, const TlsIdentity& identity, FingerprintCache& cache);

    PeerHttpClient& probeClient() { return *probe_; }
    PeerHttpClient& pollClient() { return *poll_; }
    PeerHttpClient& commandClient() { return *command_; }
    PeerHttpClient& pairingClient() { return *pairing_; }

private:
    std::unique_ptr<PeerHttpClient> probe_;
    std::unique_ptr<PeerHttpClient> poll_;
    std::unique_ptr<PeerHttpClient> command_;
    std::unique_ptr<PeerHttpClient> pairing_;
};

}  // namespace plovaxen
