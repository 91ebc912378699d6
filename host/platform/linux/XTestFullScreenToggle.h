#pragma once

#include "backends/FullScreenToggle.h"
#include "core/time/Clock.h"

#include <QObject>

namespace plovaxen {

class X11Connection;

// Full screen for the program in front on X11: the active window (_NET_ACTIVE_WINDOW), its
// process (_NET_WM_PID) and executable choose the key (fullScreenKeyFor), which is pressed with
// XTest. A browser first gets "f"; when 220 ms later its window neither changed its full-screen
// state (_NET_WM_STATE_FULLSCREEN) nor moved an edge by more than 2 px, it gets F11 as well.
// Wayland lets no client press keys for another: there it is unsupported.
class XTestFullScreenToggle final : public QObject, public FullScreenToggle {
    Q_OBJECT

public:
    static constexpr Millis kBrowserSettleTime{220};

    explicit XTestFullScreenToggle(Clock& clock, QObject* parent = nullptr);

    QCoro::Task<ActionOutcome> toggleForeground() override;

private:
    Clock& clock_;
};

}  // namespace plovaxen
