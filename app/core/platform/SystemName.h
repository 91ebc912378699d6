#pragma once

#include <QString>

namespace plovaxen {

// The running system's name as the user knows it, e.g. "Debian GNU/Linux 12 (bookworm)": the
// PRETTY_NAME of /etc/os-release (or /usr/lib/os-release), else its NAME and VERSION, else
// "Linux".
QString runningSystemName();

// The same choice made from the text of an os-release file; empty when it names nothing.
QString systemNameFromOsRelease(const QString& osRelease);

}  // namespace plovaxen
