/*
 * Stands in for the local media commands: a successful command is noted in a list, while the two
 * reads return whatever the test put in `files` and `state`.
 */
#pragma once

#include "ui/media/LocalActions.h"

#include <QStringList>

#include <exception>
#include <vector>

namespace plovaxen::testing {

// Commands "run on this machine" for the interface's tests: each is kept, fails with `error`
// when set, and the player reports `state`.
class FakeLocalActions final : public LocalActions {
public:
    // Applies to the three commands only; listFiles() and readMediaState() answer even while it is
    // set.
    std::exception_ptr error;
    MediaState state{.playbackState = MediaPlaybackState::unknown};
    MediaFileList files;

    std::vector<MediaAction> actions;
    QStringList urls;
    QStringList fileIds;
    int stateReads = 0;

    QCoro::Task<> runAction(MediaAction action, std::optional<MediaHistoryPlaybackState>,
                            std::optional<bool>) override {
        // Thrown inside the coroutine, so the caller meets it when awaiting the task, and the
        // failed command is not added to `actions`.
        if (error) std::rethrow_exception(error);
        actions.push_back(action);
        co_return;
    }
    QCoro::Task<> openUrl(QString url) override {
        if (error) std::rethrow_exception(error);
        urls.append(url);
        co_return;
    }
    QCoro::Task<> openFile(QString fileId, QString) override {
        if (error) std::rethrow_exception(error);
        fileIds.append(fileId);
        co_return;
    }
    QCoro::Task<MediaFileList> listFiles() override { co_return files; }
    QCoro::Task<MediaState> readMediaState() override {
        ++stateReads;
        co_return state;
    }
};

}  // namespace plovaxen::testing
