#pragma once

#include "backends/FileOpener.h"

namespace plovaxen {

// Hands a file to the desktop's default application for its type (QDesktopServices, which
// runs xdg-open or the portal, never a shell). Programs are refused: a file with an execute bit
// and a .desktop launcher would run instead of being opened, so a remote "open file" could
// start any program on this machine.
class DesktopFileOpener final : public FileOpener {
public:
    bool open(const QString& path) override;
};

}  // namespace plovaxen
