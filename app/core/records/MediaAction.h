#pragma once

#include "core/records/RecordTraits.h"

#include <QString>

#include <optional>

namespace plovaxen {

enum class MediaAction { previous, playPause, next, volumeDown, mute, volumeUp, openUrl, openFile, fullScreen };
PLOVAXEN_DESCRIBE_ENUM(MediaAction, previous, playPause, next, volumeDown, mute, volumeUp, openUrl, openFile,
                       fullScreen)

// The permission group that guards an action; its order indexes the allow flags.
enum class MediaPermission { playback, volume, openUrl, openFile, fullScreen };
PLOVAXEN_DESCRIBE_ENUM(MediaPermission, playback, volume, openUrl, openFile, fullScreen)

MediaPermission permissionOf(MediaAction action);

// The action's segment of the peer protocol's media route ("play-pause").
QString routeSegment(MediaAction action);
std::optional<MediaAction> mediaActionFromRouteSegment(QStringView segment);

}  // namespace plovaxen
