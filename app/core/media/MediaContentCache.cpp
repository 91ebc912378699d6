/*
 * Decides whether files of a folder may be listed, reading a file's head only when no remembered
 * verdict matches its current status. A Listing draws a number when constructed, marks the
 * verdicts it uses with it, and on destruction drops those with a lower mark. One mutex guards the
 * table and the counter but is not held while a file is read, so overlapping listings may both
 * read the same file.
 */
#include "core/media/MediaContentCache.h"

#include "core/media/MediaFileContent.h"

#include <QMutexLocker>

#include <fcntl.h>

namespace plovaxen {

bool MediaContentCache::Signature::operator==(const Signature& other) const
{
    return device == other.device && size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && statusChanged.tv_sec == other.statusChanged.tv_sec &&
           statusChanged.tv_nsec == other.statusChanged.tv_nsec && executable == other.executable;
}

MediaContentCache::MediaContentCache(HeadReader reader, qsizetype capacity)
    : reader_(std::move(reader)), capacity_(capacity)
{
}

MediaContentCache::Signature MediaContentCache::signatureOf(const struct stat& status)
{
    return {status.st_dev, status.st_size, status.st_mtim, status.st_ctim, hasExecuteBit(status)};
}

qsizetype MediaContentCache::size() const
{
    const QMutexLocker lock(&mutex_);
    return verdicts_.size();
}

std::optional<bool> MediaContentCache::recalled(const QString& path, const Signature& signature, quint64 listing)
{
    const QMutexLocker lock(&mutex_);
    const auto it = verdicts_.find(path);
    // A verdict with another signature stays in the table, unused, until remember() replaces it or
    // endListing() drops it.
    if (it == verdicts_.end() || !(it->signature == signature))
        return std::nullopt;
    // Marks only rise: if listing 5 has met the file and the slower listing 4 meets it afterwards,
    // the mark stays 5 and the end of listing 5 keeps the entry.
    it->lastListing = std::max(it->lastListing, listing);
    return it->openable;
}

void MediaContentCache::remember(const QString& path, const Signature& signature, bool openable, quint64 listing)
{
    const QMutexLocker lock(&mutex_);
    const auto it = verdicts_.find(path);
    // A known path is updated even when the table is full. A new path is then not stored and
    // nothing is evicted for it, so that file is read again next time.
    if (it != verdicts_.end())
        *it = {signature, openable, std::max(it->lastListing, listing)};
    else if (verdicts_.size() < capacity_)
        verdicts_.insert(path, {signature, openable, listing});
}

quint64 MediaContentCache::beginListing()
{
    const QMutexLocker lock(&mutex_);
    return ++listingsBegun_;
}

void MediaContentCache::endListing(quint64 listing)
{
    const QMutexLocker lock(&mutex_);
    // When listing 5 ends, entries marked 4 go even if listing 4 is still running; the cost is
    // another read, not a wrong verdict.
    verdicts_.removeIf([listing](QHash<QString, Verdict>::iterator entry) { return entry->lastListing < listing; });
}

MediaContentCache::Listing::Listing(MediaContentCache& cache) : cache_(cache), number_(cache.beginListing()) {}

MediaContentCache::Listing::~Listing()
{
    cache_.endListing(number_);
}

std::optional<JudgedMediaFile> MediaContentCache::Listing::judge(int directory, const QByteArray& name,
                                                                 const QString& path)
{
    struct stat status {};
    // The file is looked up by name in the open directory; path serves only as the cache key and
    // for the content check.
    if (::fstatat(directory, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    if (const std::optional<bool> openable = cache_.recalled(path, signatureOf(status), number_))
        return JudgedMediaFile{status, *openable};
    // The verdict belongs to the file as the descriptor that read it saw it.
    const std::optional<RegularFileHead> opened = cache_.reader_(directory, name);
    if (!opened)
        return std::nullopt;
    const bool openable = isOpenableMediaContent(path, opened->head, hasExecuteBit(opened->status));
    cache_.remember(path, signatureOf(opened->status), openable, number_);
    return JudgedMediaFile{opened->status, openable};
}

MediaContentCache& mediaContentCache()
{
    // Initialisation of a local static is thread-safe, so the first calls may come from several
    // workers.
    static MediaContentCache cache;
    return cache;
}

}  // namespace plovaxen
