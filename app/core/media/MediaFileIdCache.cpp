#include "core/media/MediaFileIdCache.h"

namespace plovaxen {

void MediaFileIdCache::addListing(const QHash<QString, QString>& pathsById)
{
    qsizetype newIds = 0;
    for (auto it = pathsById.cbegin(); it != pathsById.cend(); ++it)
        newIds += pathsById_.contains(it.key()) ? 0 : 1;
    if (pathsById_.size() + newIds > capacity)
        pathsById_.clear();
    for (auto it = pathsById.cbegin(); it != pathsById.cend(); ++it) {
        // Only a single listing larger than the whole cache gets here with a full cache.
        if (pathsById_.size() >= capacity && !pathsById_.contains(it.key()))
            pathsById_.clear();
        pathsById_.insert(it.key(), it.value());
    }
}

std::optional<QString> MediaFileIdCache::pathFor(const QString& id) const
{
    const auto it = pathsById_.constFind(id);
    if (it == pathsById_.cend())
        return std::nullopt;
    return it.value();
}

MediaFileIdCache& mediaFileIdCache()
{
    static MediaFileIdCache cache;
    return cache;
}

}  // namespace plovaxen
