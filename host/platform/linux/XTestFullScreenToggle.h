#pragma once

#include "backends/FullScreenToggle.h"
#include "core/time/Clock.h"

#include <QObject>

#include <functional>

namespace plovaxen {

class X11Connection;

// Whether the keyboard focus of the program with this process id is in editable text (see
// AtspiFocusQuery). False when that cannot be told; never throws.
using EditableFocusQuery = std::function<QCoro::Task<bool>(quint32 processId)>;

// Full screen for the program in front on X11: the active window (_NET_ACTIVE_WINDOW), its
// process (_NET_WM_PID) and executable choose the key (fullScreenKeyFor), which is pressed with
// XTest. A player's or browser's own key ("f") would be typed into a focused text field (its
// search box, the address bar), so while one has the focus F11 goes instead. A browser first gets
// "f"; when 220 ms later its window neither changed its full-screen state
// (_NET_WM_STATE_FULLSCREEN) nor moved an edge by more than 2 px, it gets F11 as well.
// Wayland lets no client press keys for another: there it is unsupported.
class XTestFullScreenToggle final : public QObject, public FullScreenToggle {
    Q_OBJECT

public:
    static constexpr Millis kBrowserSettleTime{220};

    XTestFullScreenToggle(Clock& clock, EditableFocusQuery editableFocus, QObject* parent = nullptr);

    QCoro::Task<ActionOutcome> toggleForeground() override;

private:
    Clock& clock_;
    EditableFocusQuery editableFocus_;
};

}  // namespace plovaxen
