#pragma once

#include <QtGlobal>

#include <optional>

namespace plovaxen {

struct OpenFileLimits {
    quint64 before = 0;  // the soft limit the process started with
    quint64 after = 0;   // the soft limit now
};

// Raises this process's soft limit on open files to its hard limit, as desktop programs do. A
// session's soft limit (often 1024) suits programs that still wait with select(), which this one
// does not; the server's connections beside the store, the sound server and outgoing probes
// can use more. None when the limit cannot be read or raised; the process goes on with it.
std::optional<OpenFileLimits> raiseOpenFileLimit();

}  // namespace plovaxen
