#pragma once

#include "net/protocol/WireRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace plovaxen {

// What the file browser is opened with: the device's shown name (none for this machine), its
// files and whether it stopped listing at its limit.
struct MediaFileBrowse {
    std::optional<QString> deviceName;
    std::vector<MediaFileDto> files;
    bool truncated = false;
};

// The file the user chose in the browser.
struct ChosenMediaFile {
    QString id;
    QString name;
};

}  // namespace plovaxen
