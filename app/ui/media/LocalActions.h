#pragma once

#include "core/media/MediaFileList.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEnums.h"
#include "core/records/MediaState.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace plovaxen {

// Commands run on this machine, as the interface asks for them (LocalActionRunner; tests give a
// fake). Each call records the command in the history and throws what went wrong.
class LocalActions {
public:
    virtual ~LocalActions() = default;

    // A media key or the volume; the predicted states are the ones the action should leave.
    virtual QCoro::Task<> runAction(MediaAction action, std::optional<MediaHistoryPlaybackState> playbackState,
                                    std::optional<bool> systemMuted) = 0;
    virtual QCoro::Task<> openUrl(QString url) = 0;
    virtual QCoro::Task<> openFile(QString fileId, QString fileName) = 0;
    virtual QCoro::Task<MediaFileList> listFiles() = 0;
    // Unknown playback when the player does not answer in time.
    virtual QCoro::Task<MediaState> readMediaState() = 0;
};

}  // namespace plovaxen
