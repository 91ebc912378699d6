#pragma once

#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"

#include <QString>

#include <optional>

namespace plovaxen {

// Texts about commands, from the current text table. Names, file names and URLs are inserted
// as they are and shown as plain text.

// The short label of an action ("Play / Pause", "Open URL").
QString mediaActionLabel(MediaAction action);

// The notice for a command a peer had carried out here ("Mute command received from Office").
// Play/pause and mute name the state they are expected to have left.
QString incomingCommandText(MediaAction action, const QString& name,
                            std::optional<MediaHistoryPlaybackState> playbackState = std::nullopt,
                            std::optional<bool> systemMuted = std::nullopt);

// The confirmation of a command sent to the peer `name` ("Play command sent to Office",
// "Opened youtube.com/watch on Office").
QString describeCommand(MediaAction action, const QString& name, const std::optional<QString>& fileName = std::nullopt,
                        const std::optional<QString>& url = std::nullopt,
                        std::optional<MediaHistoryPlaybackState> playbackState = std::nullopt,
                        std::optional<bool> systemMuted = std::nullopt);

// The confirmation of a command run on this machine ("Pause sent successfully", "Opened
// youtube.com/watch"). Play/pause and mute name the state they are expected to have left.
QString mediaActionSuccessText(MediaAction action, std::optional<MediaHistoryPlaybackState> playbackState = std::nullopt,
                               std::optional<bool> systemMuted = std::nullopt,
                               const std::optional<QString>& url = std::nullopt,
                               const std::optional<QString>& fileName = std::nullopt);

}  // namespace plovaxen
