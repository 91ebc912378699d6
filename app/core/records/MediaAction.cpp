/*
 * Maps each media action to its permission group, and to and from its route segment. One table
 * serves both directions of the segment mapping, so the two lookups cannot disagree about a name.
 */
#include "core/records/MediaAction.h"

#include <array>
#include <utility>

namespace plovaxen {

namespace {

// A new action needs a row here, with the array size raised, and a case in permissionOf; without
// the row, routeSegment runs into Q_UNREACHABLE for it.
constexpr std::array<std::pair<MediaAction, const char*>, 9> kRouteSegments{{
    {MediaAction::previous, "previous"},
    {MediaAction::playPause, "play-pause"},
    {MediaAction::next, "next"},
    {MediaAction::volumeDown, "volume-down"},
    {MediaAction::mute, "mute"},
    {MediaAction::volumeUp, "volume-up"},
    {MediaAction::openUrl, "open-url"},
    {MediaAction::openFile, "open-file"},
    {MediaAction::fullScreen, "full-screen"},
}};

}  // namespace

MediaPermission permissionOf(MediaAction action) {
    switch (action) {
    case MediaAction::previous:
    case MediaAction::playPause:
    case MediaAction::next:
        return MediaPermission::playback;
    case MediaAction::volumeDown:
    case MediaAction::mute:
    case MediaAction::volumeUp:
        return MediaPermission::volume;
    case MediaAction::openUrl:
        return MediaPermission::openUrl;
    case MediaAction::openFile:
        return MediaPermission::openFile;
    case MediaAction::fullScreen:
        return MediaPermission::fullScreen;
    }
    Q_UNREACHABLE();
    return MediaPermission::playback;
}

QString routeSegment(MediaAction action) {
    for (const auto& [member, segment] : kRouteSegments)
        if (member == action) return QString::fromLatin1(segment);
    Q_UNREACHABLE();
    return QString();
}

// The match is exact and case-sensitive: "play-pause" gives playPause, while "Play-Pause" or an
// empty segment matches no row and gives nullopt.
std::optional<MediaAction> mediaActionFromRouteSegment(QStringView segment) {
    for (const auto& [member, text] : kRouteSegments)
        if (segment == QLatin1String(text)) return member;
    return std::nullopt;
}

}  // namespace plovaxen
