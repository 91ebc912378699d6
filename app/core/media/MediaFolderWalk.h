#pragma once

#include "core/media/MediaContentCache.h"
#include "core/media/MediaFileList.h"
#include "core/time/Clock.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace plovaxen {

inline constexpr qsizetype maxListedMediaFiles = 2000;
inline constexpr std::chrono::microseconds maxMediaListingTime{5'000'000};

struct WalkedMediaFile {
    QString path;  // as the walk reported it; its id is the file's id
    MediaFile file;
};

struct MediaFolderWalk {
    std::vector<WalkedMediaFile> files;  // in the order the walk found them
    bool truncated = false;              // stopped at the count or time limit
};

// Walks the folders in order, depth first, for regular files with an allowed extension. It
// stops at maxListedMediaFiles files or once more than maxMediaListingTime has passed on the
// clock. A configured folder may itself be a symbolic link; links inside it are neither listed
// nor entered. Names that are not valid UTF-8 are skipped, and so is every file whose first
// bytes cannot be read or fail isOpenableMediaContent (programs; with an execute bit, anything
// but media); a folder or directory that cannot be read is skipped. A file is opened, its first
// kMediaContentHeadSize bytes read, only when `contentCache` holds no verdict for it as it is.
// Blocks on the file system: run it on a worker. Only clock.now() is called, from that worker.
MediaFolderWalk walkMediaFolders(const QSet<QString>& extensions, const QStringList& folders, const Clock& clock,
                                 MediaContentCache& contentCache);

}  // namespace plovaxen
