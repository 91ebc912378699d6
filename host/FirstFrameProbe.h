#pragma once

class QQuickWindow;

namespace plovaxen {

// For the interface benchmark (bench/interface): with PLOVAXEN_FIRST_FRAME_PROBE set, prints one
// line to standard error when the window has shown its first frame,
//   plovaxen-first-frame <ms since the process started> <CLOCK_MONOTONIC in ns>
// and nothing else. Without the variable it does nothing.
void watchFirstFrame(QQuickWindow& window);

}  // namespace plovaxen
