#pragma once

#include "backends/VolumeControl.h"
#include "platform/linux/PulseQtMainloop.h"

#include <pulse/context.h>
#include <pulse/volume.h>

#include <QObject>

#include <functional>
#include <vector>

namespace plovaxen {

// Volume and mute of the default output through the PulseAudio client library (which PipeWire
// serves as well, through pipewire-pulse). Volume keys move the volume in steps of 5 %, never
// above 100 %, and unmute the output, as the desktop's own keys do; mute toggles. The
// connection is made on first use and made again after the server went away. It never starts a
// sound server of its own.
class PulseVolumeControl final : public QObject, public VolumeControl {
    Q_OBJECT

public:
    static constexpr pa_volume_t kStep = PA_VOLUME_NORM / 20;

    explicit PulseVolumeControl(QObject* parent = nullptr);
    ~PulseVolumeControl() override;

    QCoro::Task<ActionOutcome> apply(VolumeCommand command) override;
    QCoro::Task<std::optional<VolumeReading>> read() override;

    struct Sink {
        QByteArray name;
        pa_cvolume volume{};
        bool muted = false;
    };

    // The new channel volumes for a volume key: `up` adds a step, but never past 100 %, and a
    // volume already above 100 % (set elsewhere) stays where it is; down takes a step off.
    static pa_cvolume steppedVolume(const pa_cvolume& volume, bool up);

    // One finished request to the server: an error text, or success (with the sink it read).
    struct Reply {
        QString error;
        std::optional<Sink> sink;
    };

private:
    QCoro::Task<QString> connectContext();  // empty when connected, else why not
    QCoro::Task<Reply> defaultSink();
    QCoro::Task<Reply> setVolume(const Sink& sink, const pa_cvolume& volume);
    QCoro::Task<Reply> setMute(const Sink& sink, bool muted);

    static void onContextState(pa_context* context, void* userdata);
    void dropContext();
    void freeRetiredContexts();
    void resolveConnectionWaiters(const QString& error);

    PulseQtMainloop mainloop_;
    pa_context* context_ = nullptr;
    std::vector<pa_context*> retired_;  // failed connections, freed on the next loop turn
    std::vector<std::function<void(QString)>> connectionWaiters_;
};

}  // namespace plovaxen
