#pragma once

#include <QCoro/QCoroTask>

namespace plovaxen {

// The UDP side of discovery as the nearby-devices list drives it. The multicast service is the
// one implementation; the list holds it only weakly, since the service's hooks point back at it.
class MulticastDiscovery {
public:
    virtual ~MulticastDiscovery() = default;

    // Whether multicast discovery is switched on in the settings.
    virtual bool isEnabled() const = 0;
    virtual QCoro::Task<> announce(bool force, bool burst) = 0;
    virtual QCoro::Task<> announceExit() = 0;
    // The next announcement and listener start read the interfaces afresh.
    virtual void clearInterfaceCache() = 0;
    virtual QCoro::Task<> restartListener() = 0;
    // Whether a listener was running.
    virtual QCoro::Task<bool> stopListener() = 0;
};

}  // namespace plovaxen
