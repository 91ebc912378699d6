#pragma once

#include "core/media/MediaContentCache.h"
#include "core/media/MediaFileList.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace plovaxen {

// Lists the media files below `folders` (in order) whose extension is in `extensions` (lower
// case, without the dot), sorted by lower-case name. The walk runs on a worker thread so the
// event loop keeps serving; it reads a file's first bytes only when `contentCache` does not
// remember it unchanged. Back on the loop the ids go into mediaFileIdCache(). Call it on the
// event loop; `clock` and `contentCache` must outlive the task, and clock.now() must be
// callable from the worker.
QCoro::Task<MediaFileList> listMediaFiles(QSet<QString> extensions, QStringList folders,
                                          const Clock& clock = systemClock(),
                                          MediaContentCache& contentCache = mediaContentCache());

// The real path of the file behind an id from an earlier listing, or none when the id is
// unknown or the file no longer is a regular file with an allowed extension inside one of
// `folders` (symbolic links resolved) whose content passes isOpenableMediaContent. Throws FileSystemError "Exists failed", naming the
// folder, when the system cannot tell whether a configured folder exists. Call it on the event
// loop.
std::optional<QString> resolveMediaFile(const QSet<QString>& extensions, const QString& fileId,
                                        const QStringList& folders);

}  // namespace plovaxen
