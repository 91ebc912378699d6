#pragma once

#include "core/media/MediaPaths.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace plovaxen {

// A regular file of a media folder as the content check judged it.
struct JudgedMediaFile {
    struct stat status;
    bool openable = false;  // isOpenableMediaContent said yes
};

// Remembers what the content check said about each file a listing met, so that listing an
// unchanged folder again opens none of its files: on a card or a network share, each file read
// costs a round trip. A file is read again when its size, modification or status-change time
// (to the nanosecond where the file system keeps them), execute bits or device differ from what
// was remembered; the status-change time moves with every write and rename, also when a
// modification time is set back. What a listing did not meet is forgotten when it ends, and
// no more than `capacity` files are remembered at once.
//
// Listings walk on workers, and two may run at once: every call may come from any thread.
class MediaContentCache {
public:
    // The status and first bytes of `name` in the directory descriptor `directory`, as
    // readRegularFileHead reads them; tests count the reads through their own.
    using HeadReader = std::function<std::optional<RegularFileHead>(int directory, const QByteArray& name)>;

    // Twice the files one listing shows: room for the files of a folder set and for as many
    // beside them that the check refused.
    static constexpr qsizetype defaultCapacity = 4000;

    explicit MediaContentCache(HeadReader reader = &readRegularFileHead, qsizetype capacity = defaultCapacity);

    // One listing's use of the cache. Files it does not judge are forgotten once it ends,
    // unless a listing that started later has judged them.
    class Listing {
    public:
        explicit Listing(MediaContentCache& cache);
        ~Listing();
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;

        // The status of the regular file `name` in the directory descriptor `directory` (whose
        // path is `path`) and whether it may be listed, from the cache when the file has not
        // changed, else read and judged; none when it is no regular file (a symbolic link is
        // not followed) or cannot be read.
        std::optional<JudgedMediaFile> judge(int directory, const QByteArray& name, const QString& path);

    private:
        MediaContentCache& cache_;
        const quint64 number_;
    };

    qsizetype size() const;

private:
    // What must be unchanged for a remembered verdict to hold.
    struct Signature {
        dev_t device;
        off_t size;
        timespec modified;
        timespec statusChanged;
        bool executable;

        bool operator==(const Signature& other) const;
    };
    struct Verdict {
        Signature signature;
        bool openable;
        quint64 lastListing;  // the latest listing that met the file
    };

    static Signature signatureOf(const struct stat& status);
    std::optional<bool> recalled(const QString& path, const Signature& signature, quint64 listing);
    void remember(const QString& path, const Signature& signature, bool openable, quint64 listing);
    quint64 beginListing();
    void endListing(quint64 listing);

    const HeadReader reader_;
    const qsizetype capacity_;
    mutable QMutex mutex_;
    QHash<QString, Verdict> verdicts_;  // by the path the listing reports
    quint64 listingsBegun_ = 0;
};

// The one cache of the process, which every listing uses.
MediaContentCache& mediaContentCache();

}  // namespace plovaxen
