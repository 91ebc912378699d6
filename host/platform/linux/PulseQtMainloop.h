#pragma once

#include <pulse/mainloop-api.h>

#include <QObject>

#include <vector>

class QTimer;

namespace plovaxen {

// Runs the PulseAudio client library on the Qt event loop: its file descriptors become socket
// notifiers, its timers QTimers, and its deferred events run once per loop turn while enabled.
// Nothing runs on another thread. Free every PulseAudio object that uses api() before
// destroying the loop.
class PulseQtMainloop final : public QObject {
    Q_OBJECT

public:
    explicit PulseQtMainloop(QObject* parent = nullptr);
    ~PulseQtMainloop() override;

    pa_mainloop_api* api() { return &api_; }

private:
    friend struct PulseQtMainloopAccess;

    void enableDeferred(pa_defer_event* event, bool enabled);
    void freeDeferred(pa_defer_event* event);
    void runDeferred();

    pa_mainloop_api api_{};
    QTimer* deferTimer_ = nullptr;
    std::vector<pa_defer_event*> deferred_;
    bool dispatchingDeferred_ = false;
};

}  // namespace plovaxen
