#pragma once

#include "backends/FileOpener.h"

namespace plovaxen {

// Hands a file to the desktop's default application for its type (QDesktopServices, which
// runs xdg-open or the portal, never a shell). Whatever would run instead of being opened is
// refused, judged by content and by name (a link by its own name and by its target's): a
// program, a script, a desktop launcher, and a file with an execute bit that holds no media its
// name agrees with; otherwise a remote "open file" could start any program on this machine.
// The judge is the media-file index's own (mediaContentRefusal), which lets only media through
// in the first place; this is the last check before the desktop acts. A folder opens too.
class DesktopFileOpener final : public FileOpener {
public:
    bool open(const QString& path) override;
};

}  // namespace plovaxen
