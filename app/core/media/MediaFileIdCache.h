#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace plovaxen {

// The paths behind the media-file ids that listings handed out; only these ids resolve.
// Lives on the event-loop thread only: listings walk on a worker and fill it once they are back.
class MediaFileIdCache {
public:
    static constexpr qsizetype capacity = 20000;

    // Adds one listing's ids (id -> path). When the new ids would not all fit beside the ones
    // held, the cache is emptied first, so it never holds more than `capacity` ids and every id
    // of the latest listing resolves.
    void addListing(const QHash<QString, QString>& pathsById);

    std::optional<QString> pathFor(const QString& id) const;
    qsizetype size() const { return pathsById_.size(); }
    void clear() { pathsById_.clear(); }

private:
    QHash<QString, QString> pathsById_;
};

// The one cache of the process, shared by every listing and resolve.
MediaFileIdCache& mediaFileIdCache();

}  // namespace plovaxen
