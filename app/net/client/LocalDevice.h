#pragma once

#include "core/records/Device.h"
#include "core/records/DeviceInfo.h"
#include "core/state/AppContainer.h"
#include "core/state/Computed.h"
#include "net/network/NetworkState.h"
#include "net/server/ServerState.h"

#include <QString>

#include <optional>

namespace plovaxen {

// This machine as a peer sees it: its first local address ("-" before it has one), the running
// server's port and name (-1 and "-" while none runs), its fingerprint and model, a desktop
// target that grants everything.
Device localDeviceOf(const NetworkState& network, const std::optional<ServerState>& server, const DeviceInfo& info,
                     const QString& fingerprint);

// localDeviceOf, kept up to date with the network, the server, the device information and the
// identity.
struct LocalDeviceProvider {
    using Value = Computed<Device>;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
