/*
 * Answers what a paired device may do by using the permission's position as an index into a table
 * of member pointers; the action overloads first map the action to its group. Both tables must
 * follow the order of MediaPermission, since a swapped row would still compile and read the wrong
 * flag.
 */
#include "core/records/PairedDevice.h"

#include <array>
#include <cstddef>

namespace plovaxen {

namespace {

// Indexed by MediaPermission.
constexpr std::array<bool PairedDevice::*, 5> kLocalFlags{
    &PairedDevice::allowPlayback, &PairedDevice::allowVolume, &PairedDevice::allowOpenUrl,
    &PairedDevice::allowOpenFile, &PairedDevice::allowFullScreen};
constexpr std::array<bool PairedDevice::*, 5> kRemoteFlags{
    &PairedDevice::remoteAllowPlayback, &PairedDevice::remoteAllowVolume, &PairedDevice::remoteAllowOpenUrl,
    &PairedDevice::remoteAllowOpenFile, &PairedDevice::remoteAllowFullScreen};

}  // namespace

bool sameFingerprint(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString displayName(const PairedDevice& device) {
    // Only presence is tested, so an edited alias that is set but empty still wins.
    return device.editedAlias ? *device.editedAlias : device.alias;
}

bool allows(const PairedDevice& device, MediaPermission permission) {
    // For example, openUrl has the value 2 and reads allowOpenUrl.
    return device.*kLocalFlags.at(static_cast<std::size_t>(permission));
}

bool allows(const PairedDevice& device, MediaAction action) {
    return allows(device, permissionOf(action));
}

bool remoteAllows(const PairedDevice& device, MediaPermission permission) {
    return device.*kRemoteFlags.at(static_cast<std::size_t>(permission));
}

bool remoteAllows(const PairedDevice& device, MediaAction action) {
    return remoteAllows(device, permissionOf(action));
}

}  // namespace plovaxen
