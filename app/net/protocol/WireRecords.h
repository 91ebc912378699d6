#pragma once

#include "core/records/DeviceType.h"
#include "core/records/MediaAction.h"
#include "core/records/RecordTraits.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

// The records that travel as JSON bodies between peers. Their key order and null handling are
// part of the protocol, so peers of every version read them.
namespace plovaxen {

// An instance's description of itself. The allow flags are what the sender grants the receiver.
struct RegisterDto {
    static constexpr std::string_view recordName = "RegisterDto";
    static constexpr std::array<std::string_view, 5> optionalFields{
        "allowPlayback", "allowVolume", "allowOpenUrl", "allowOpenFile", "allowFullScreen"};

    QString alias;
    std::optional<QString> deviceModel;
    std::optional<DeviceType> deviceType;
    QString fingerprint;
    std::optional<int> port;
    QString version;  // protocol marker; receivers check its first letter
    bool allowPlayback = true;
    bool allowVolume = true;
    bool allowOpenUrl = true;
    bool allowOpenFile = true;
    bool allowFullScreen = true;

    bool operator==(const RegisterDto&) const = default;
};
BOOST_DESCRIBE_STRUCT(RegisterDto, (), (alias, deviceModel, deviceType, fingerprint, port, version,
                                        allowPlayback, allowVolume, allowOpenUrl, allowOpenFile,
                                        allowFullScreen))
static_assert(fieldListsNameMembers<RegisterDto>());

// Pairing request and reply.
struct PairDto {
    static constexpr std::string_view recordName = "PairDto";

    RegisterDto info;
    QString pairId;  // the id the sender keeps for the receiver's entry

    bool operator==(const PairDto&) const = default;
};
BOOST_DESCRIBE_STRUCT(PairDto, (), (info, pairId))

// Body of a media command; `action` must equal the action of the request path.
struct MediaActionDto {
    static constexpr std::string_view recordName = "MediaActionDto";

    QString pairId;
    MediaAction action = MediaAction::playPause;
    qint64 ts = 0;  // sender's time, ms since the epoch

    bool operator==(const MediaActionDto&) const = default;
};
BOOST_DESCRIBE_STRUCT(MediaActionDto, (), (pairId, action, ts))

struct OpenUrlDto {
    static constexpr std::string_view recordName = "OpenUrlDto";

    QString pairId;
    QString url;
    qint64 ts = 0;

    bool operator==(const OpenUrlDto&) const = default;
};
BOOST_DESCRIBE_STRUCT(OpenUrlDto, (), (pairId, url, ts))

struct OpenFileDto {
    static constexpr std::string_view recordName = "OpenFileDto";

    QString pairId;
    QString fileId;  // an id from the receiver's media-file list
    qint64 ts = 0;

    bool operator==(const OpenFileDto&) const = default;
};
BOOST_DESCRIBE_STRUCT(OpenFileDto, (), (pairId, fileId, ts))

struct MediaFileDto {
    static constexpr std::string_view recordName = "MediaFileDto";
    static constexpr std::array<std::string_view, 3> optionalFields{"sizeBytes", "folderLabel", "modifiedMs"};

    QString id;
    QString name;
    QString ext;  // lower case, without the dot
    std::optional<qint64> sizeBytes;
    std::optional<QString> folderLabel;
    std::optional<qint64> modifiedMs;

    bool operator==(const MediaFileDto&) const = default;
};
BOOST_DESCRIBE_STRUCT(MediaFileDto, (), (id, name, ext, sizeBytes, folderLabel, modifiedMs))
static_assert(fieldListsNameMembers<MediaFileDto>());

struct MediaFileListDto {
    static constexpr std::string_view recordName = "MediaFileListDto";
    static constexpr std::array<std::string_view, 1> optionalFields{"truncated"};

    std::vector<MediaFileDto> files;
    bool truncated = false;  // the listing stopped at its count or time limit

    bool operator==(const MediaFileListDto&) const = default;
};
BOOST_DESCRIBE_STRUCT(MediaFileListDto, (), (files, truncated))
static_assert(fieldListsNameMembers<MediaFileListDto>());

}  // namespace plovaxen
