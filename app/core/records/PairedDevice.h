#pragma once

#include "core/records/DeviceType.h"
#include "core/records/MediaAction.h"
#include "core/records/RecordTraits.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace plovaxen {

// A peer of the paired-device list as this instance stores it; its pair id stays null until a
// pairing with it completes. The allow flags say what the peer may do
// here; the remote flags what the peer lets us do there. Build one with designated
// initialisers: every flag defaults to true, hideDevice to false, pairId and editedAlias to null.
struct PairedDevice {
    static constexpr std::string_view recordName = "PairedDevice";
    static constexpr std::array<std::string_view, 13> optionalFields{
        "pairId",            "allowPlayback",       "allowVolume",         "allowOpenUrl",
        "allowOpenFile",     "allowFullScreen",     "remoteAllowPlayback", "remoteAllowVolume",
        "remoteAllowOpenUrl", "remoteAllowOpenFile", "remoteAllowFullScreen", "hideDevice",
        "editedAlias"};

    QString id;  // our own id for the entry; the peer sends it back as its pair id
    QString fingerprint;
    QString ip;
    int port = 0;
    QString alias;
    DeviceType deviceType = DeviceType::unknown;
    std::optional<QString> deviceModel;
    std::optional<QString> pairId;  // the peer's id for us; null while not paired
    bool allowPlayback = true;
    bool allowVolume = true;
    bool allowOpenUrl = true;
    bool allowOpenFile = true;
    bool allowFullScreen = true;
    bool remoteAllowPlayback = true;
    bool remoteAllowVolume = true;
    bool remoteAllowOpenUrl = true;
    bool remoteAllowOpenFile = true;
    bool remoteAllowFullScreen = true;
    bool hideDevice = false;
    std::optional<QString> editedAlias;

    bool operator==(const PairedDevice&) const = default;
};
BOOST_DESCRIBE_STRUCT(PairedDevice, (),
                      (id, fingerprint, ip, port, alias, deviceType, deviceModel, pairId, allowPlayback,
                       allowVolume, allowOpenUrl, allowOpenFile, allowFullScreen, remoteAllowPlayback,
                       remoteAllowVolume, remoteAllowOpenUrl, remoteAllowOpenFile, remoteAllowFullScreen,
                       hideDevice, editedAlias))
static_assert(fieldListsNameMembers<PairedDevice>());

// Whether two fingerprints name one certificate: they are compared in lower case everywhere,
// since peers and older stores may spell the hex digits in capitals.
bool sameFingerprint(const QString& a, const QString& b);

// The name shown to the user: the edited alias when set, else the peer's own alias.
QString displayName(const PairedDevice& device);

// Whether the peer may run `action` here (local flags).
bool allows(const PairedDevice& device, MediaAction action);
bool allows(const PairedDevice& device, MediaPermission permission);

// Whether the peer accepts `action` from us (remote flags).
bool remoteAllows(const PairedDevice& device, MediaAction action);
bool remoteAllows(const PairedDevice& device, MediaPermission permission);

}  // namespace plovaxen
