#pragma once

#include "net/multicast/MulticastInterface.h"

#include <QString>

#include <optional>

class QUdpSocket;

namespace plovaxen {

// The IPv4 multicast options of a bound UDP socket, set on its descriptor (of a Qt socket, or
// of one of the system's own). Each throws std::runtime_error with the system's reason when the
// kernel refuses.

// Own datagrams do not come back to this host, and none crosses a router.
void keepMulticastOnLink(QUdpSocket& socket);
void keepMulticastOnLink(int descriptor);
// Datagrams to a group leave by the interface with address `address`; none: by the route the
// system picks.
void setOutgoingMulticastInterface(int descriptor, std::optional<quint32> address);
// Joins `group` on `interface`.
void joinMulticastGroup(QUdpSocket& socket, quint32 group, const MulticastInterface& interface);

}  // namespace plovaxen
