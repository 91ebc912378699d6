#pragma once

namespace plovaxen {

class AppContainer;

// Create functions for the providers whose values join several services: the peer client, the
// nearby-devices list with the server's discovery routes, the remote commands, and discovery
// over mDNS, multicast and the scans. Every container the application runs on is wired once,
// right after it is made.
void wireClientServices(AppContainer& container);
void wireDiscoveryServices(AppContainer& container);

inline void wireServices(AppContainer& container) {
    wireClientServices(container);
    wireDiscoveryServices(container);
}

}  // namespace plovaxen
