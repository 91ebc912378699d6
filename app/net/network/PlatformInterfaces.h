#pragma once

#include "net/network/InterfaceAddressRecord.h"

#include <QString>

#include <optional>
#include <vector>

namespace plovaxen {

// Every IPv4 address of every interface as Qt lists them. Qt knows neither the address state
// nor whether the interface is up in the host's sense, so every entry counts as up and
// preferred, without a prefix length.
std::vector<InterfaceAddressRecord> platformInterfaceAddresses();

// The IPv4 address of the first wireless interface that is up, if any. An interface is
// wireless when the kernel shows wireless attributes for it below `sysClassNet`.
std::optional<QString> wifiIpv4Address(const QString& sysClassNet = QStringLiteral("/sys/class/net"));

}  // namespace plovaxen
