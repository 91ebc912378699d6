/*
 * Answers which name to show for a favourite device and what each side permits. Permissions index
 * tables of member pointers, one for the local flags and one for the remote ones; actions are
 * first mapped to their permission.
 */
#include "core/records/FavoriteDevice.h"

#include <array>
#include <cstddef>

namespace plovaxen {

namespace {

// Indexed by MediaPermission.
constexpr std::array<bool FavoriteDevice::*, 5> kLocalFlags{
    &FavoriteDevice::allowPlayback, &FavoriteDevice::allowVolume, &FavoriteDevice::allowOpenUrl,
    &FavoriteDevice::allowOpenFile, &FavoriteDevice::allowFullScreen};
// Must keep the order of kLocalFlags, as the same index reads both: 1 is allowVolume there and
// remoteAllowVolume here.
constexpr std::array<bool FavoriteDevice::*, 5> kRemoteFlags{
    &FavoriteDevice::remoteAllowPlayback, &FavoriteDevice::remoteAllowVolume, &FavoriteDevice::remoteAllowOpenUrl,
    &FavoriteDevice::remoteAllowOpenFile, &FavoriteDevice::remoteAllowFullScreen};

}  // namespace

QString displayName(const FavoriteDevice& device) {
    return device.editedAlias ? *device.editedAlias : device.alias;
}

bool allows(const FavoriteDevice& device, MediaPermission permission) {
    // at() throws std::out_of_range for a value beyond the table instead of reading past it.
    return device.*kLocalFlags.at(static_cast<std::size_t>(permission));
}

bool allows(const FavoriteDevice& device, MediaAction action) {
    return allows(device, permissionOf(action));
}

bool remoteAllows(const FavoriteDevice& device, MediaPermission permission) {
    return device.*kRemoteFlags.at(static_cast<std::size_t>(permission));
}

bool remoteAllows(const FavoriteDevice& device, MediaAction action) {
    return remoteAllows(device, permissionOf(action));
}

}  // namespace plovaxen
