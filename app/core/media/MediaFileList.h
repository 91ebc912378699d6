#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace plovaxen {

// One file of a media folder as a listing shows it.
struct MediaFile {
    QString id;    // the id a later request names the file by
    QString name;  // the file name, without the folder
    QString ext;   // lower case, without the dot
    std::optional<qint64> sizeBytes;
    std::optional<QString> folderLabel;  // the configured folder it was found under
    std::optional<qint64> modifiedMs;    // ms since the epoch

    bool operator==(const MediaFile&) const = default;
};

// The media files of one listing and whether it stopped at its count or time limit.
struct MediaFileList {
    std::vector<MediaFile> files;
    bool truncated = false;

    bool operator==(const MediaFileList&) const = default;
};

}  // namespace plovaxen
