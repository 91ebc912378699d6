#include "core/media/MediaFileIndex.h"

#include "core/media/MediaFileContent.h"
#include "core/media/MediaFileExtension.h"
#include "core/media/MediaFileIdCache.h"
#include "core/media/MediaFolderWalk.h"
#include "core/media/MediaPaths.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>

#include <algorithm>

namespace plovaxen {

QCoro::Task<MediaFileList> listMediaFiles(QSet<QString> extensions, QStringList folders, const Clock& clock,
                                          MediaContentCache& contentCache)
{
    // The future is awaited as a named value: g++ 12 destroys the captures of a lambda that is
    // a temporary inside a co_await expression twice.
    QFuture<MediaFolderWalk> pendingWalk = QtConcurrent::run(
        [extensions = std::move(extensions), folders = std::move(folders), &clock, &contentCache] {
            return walkMediaFolders(extensions, folders, clock, contentCache);
        });
    MediaFolderWalk walk = co_await pendingWalk;

    // Back on the event loop: only this thread touches the cache.
    QHash<QString, QString> pathsById;
    pathsById.reserve(qsizetype(walk.files.size()));
    MediaFileList list;
    list.truncated = walk.truncated;
    list.files.reserve(walk.files.size());
    for (WalkedMediaFile& walked : walk.files) {
        pathsById.insert(walked.file.id, walked.path);
        list.files.push_back(std::move(walked.file));
    }
    mediaFileIdCache().addListing(pathsById);

    std::stable_sort(list.files.begin(), list.files.end(), [](const MediaFile& a, const MediaFile& b) {
        return a.name.toLower() < b.name.toLower();
    });
    co_return list;
}

std::optional<QString> resolveMediaFile(const QSet<QString>& extensions, const QString& fileId,
                                        const QStringList& folders)
{
    const std::optional<QString> listedPath = mediaFileIdCache().pathFor(fileId);
    if (!listedPath)
        return std::nullopt;
    const std::optional<QString> realPath = realPathOf(*listedPath);
    if (!realPath)
        return std::nullopt;
    if (!isMediaExtensionAllowed(fileExtensionOf(*realPath), extensions))
        return std::nullopt;
    const auto native = nativePathOf(*realPath);
    const std::optional<RegularFileHead> opened = native ? readRegularFileHead(AT_FDCWD, *native) : std::nullopt;
    if (!opened || !isOpenableMediaContent(*realPath, opened->head, hasExecuteBit(opened->status)))
        return std::nullopt;
    for (const QString& folder : folders) {
        if (!directoryExistsAt(folder))
            continue;
        const std::optional<QString> realFolder = realPathOf(folder);
        if (realFolder && isSameOrInsideFolder(*realPath, *realFolder))
            return realPath;
    }
    return std::nullopt;
}

}  // namespace plovaxen
