#pragma once

#include <QString>

namespace plovaxen {

// Opens a local file with the desktop's default application for it.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // True when the file was handed to an application.
    virtual bool open(const QString& path) = 0;
};

}  // namespace plovaxen
