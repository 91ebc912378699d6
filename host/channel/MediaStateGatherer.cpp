/*
 * Collects two independent readings into one map and delivers it when both are in or the deadline
 * passes. gather() creates a shared Gathering, starts its timer and then launches one coroutine
 * per reading; each stores its part and checks whether the other has arrived. The coroutines own
 * the Gathering, so it lasts until the slower one ends, even after the result has gone out.
 */
#include "channel/MediaStateGatherer.h"

#include <memory>

namespace plovaxen {
namespace {

struct Gathering {
    Clock* clock = nullptr;
    MediaStateGatherer::Done done;
    std::unique_ptr<ClockTimer> deadline;
    std::optional<PlaybackStatus> playback;
    // The outer optional says whether the reading has arrived, the inner one whether the output
    // could be read; an arrived but empty reading still counts as complete.
    std::optional<std::optional<VolumeReading>> volume;

    void finish() {
        // An empty done means the map was already delivered, so an answer arriving after the
        // deadline changes nothing.
        if (!done) return;
        deadline->stop();
        QVariantMap state;
        state.insert(QStringLiteral("playbackState"),
                     MediaStateGatherer::playbackStateName(playback.value_or(PlaybackStatus::Unknown)));
        state.insert(QStringLiteral("ts"), qlonglong(clock->wallNow().toMSecsSinceEpoch()));
        if (volume && *volume) {
            state.insert(QStringLiteral("systemVolume"), (*volume)->volume);
            state.insert(QStringLiteral("systemMuted"), (*volume)->muted);
        }
        // Empties done before running it, so a callback that leads back here cannot be run a
        // second time.
        std::exchange(done, {})(std::move(state));
    }

    void finishWhenComplete() {
        if (playback && volume) finish();
    }
};

QCoro::Task<> awaitPlayback(QCoro::Task<PlaybackStatus> reading, std::shared_ptr<Gathering> gathering) {
    gathering->playback = co_await std::move(reading);
    gathering->finishWhenComplete();
}

QCoro::Task<> awaitVolume(QCoro::Task<std::optional<VolumeReading>> reading, std::shared_ptr<Gathering> gathering) {
    gathering->volume = co_await std::move(reading);
    gathering->finishWhenComplete();
}

}  // namespace

MediaStateGatherer::MediaStateGatherer(PlayerControl& player, VolumeControl& volume, Clock& clock, Millis timeout)
    : player_(player), volume_(volume), clock_(clock), timeout_(timeout) {}

void MediaStateGatherer::gather(Done done) {
    auto gathering = std::make_shared<Gathering>();
    gathering->clock = &clock_;
    gathering->done = std::move(done);
    gathering->deadline = clock_.createTimer();
    // A shared pointer here would form a cycle, Gathering to timer to callback and back, and
    // nothing would be freed.
    gathering->deadline->setCallback([weak = std::weak_ptr(gathering)] {
        if (auto alive = weak.lock()) alive->finish();
    });
    // Started before the readings, because both may complete at once and finish() stops this
    // timer.
    gathering->deadline->start(timeout_, false);
    awaitPlayback(player_.playbackStatus(), gathering);
    awaitVolume(volume_.read(), gathering);
}

QString MediaStateGatherer::playbackStateName(PlaybackStatus status) {
    switch (status) {
    case PlaybackStatus::Playing:
        return QStringLiteral("playing");
    case PlaybackStatus::Paused:
        return QStringLiteral("paused");
    case PlaybackStatus::Stopped:
        return QStringLiteral("stopped");
    case PlaybackStatus::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

}  // namespace plovaxen
