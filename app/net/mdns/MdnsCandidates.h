#pragma once

#include "net/network/Ipv4Address.h"
#include "net/mdns/MdnsResolvedService.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace plovaxen {

// A service's addresses are tried one after another; more than this many would only delay
// the verdict on a service that does not answer.
inline constexpr int kMaxMdnsCandidates = 8;

// How likely `candidate` reaches the device, higher first: 1000 for the address the device is
// known at; 900 - i when it shares the /24 of local address i, 700 - i for the /16 (local
// addresses that do not parse are skipped but keep their index); 300 private; 100
// link-local; else 0.
int scoreAddress(QStringView candidate, const QStringList& localIps, const std::optional<QString>& knownIp);

// Whether an IPv4 address lies in the subnet of one of this machine's interfaces.
using LocalSubnetTest = std::function<bool(quint32 address)>;

// Whether an address that a service names may be contacted: the addresses come from
// whoever answers on the local link, so only private and link-local addresses qualify, and any
// address on one of this machine's subnets whatever its range (carrier-grade NAT, a public
// LAN); loopback only when `allowLoopback`. An empty `onLocalSubnet` knows no subnet.
bool isUsableAddressHint(quint32 address, const LocalSubnetTest& onLocalSubnet, bool allowLoopback);

// The addresses to try for `service`, best first: the TXT `ip4` items, then the host
// addresses, each once and in canonical form, usable hints only, ordered by scoreAddress (ties
// keep that order), at most kMaxMdnsCandidates.
QStringList rankCandidates(const MdnsResolvedService& service, const QStringList& localIps,
                           const std::optional<QString>& knownIp, bool allowLoopback,
                           const LocalSubnetTest& onLocalSubnet);

}  // namespace plovaxen
