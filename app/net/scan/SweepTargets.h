#pragma once

#include "core/records/PairedDevice.h"
#include "net/scan/IpRange.h"

#include <QSet>
#include <QString>

#include <vector>

namespace plovaxen {

// Probes in flight at once in one scan, unless the scan is given a lower limit.
inline constexpr int kScanConcurrency = 85;

// The limit of each of `subnetCount` subnet sweeps that run side by side: a /24 worth of probes
// shared among them, at most kScanConcurrency and at least one each.
int subnetSweepLimit(int subnetCount);

// One address per distinct /24, the first of each in the given order; texts that are no IPv4
// address are left out.
std::vector<QString> subnetRepresentatives(const std::vector<QString>& addresses);

// The hosts of `range` in ascending order, leaving out addresses ending in .0 or .255 and the
// `excluded` ones (paired and already known devices).
std::vector<QString> customRangeTargets(const IpRange& range, const QSet<QString>& excluded);

// Hosts .1 to .254 of the /24 of `localAddress`, other than the local address and the
// `excluded` ones. When nothing is left, the local address alone: this instance refuses its own
// probe, so the sweep ends at once without a device. Empty when `localAddress` is no address.
std::vector<QString> subnetSweepTargets(const QString& localAddress, const QSet<QString>& excluded);

// The paired devices worth probing, in list order: for every address only the first paired
// device there (a later one with another fingerprint at that address is stale), and none whose
// address is already among the `known` nearby devices.
std::vector<PairedDevice> pairedDeviceTargets(const std::vector<PairedDevice>& paired, const QSet<QString>& known);

}  // namespace plovaxen
