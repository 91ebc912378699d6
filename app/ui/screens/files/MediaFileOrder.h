#pragma once

#include "core/records/MediaFileType.h"
#include "net/protocol/WireRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace plovaxen {

// The keys the file browser sorts by, in the order its sort menu lists them.
enum class MediaFileSortField { name, size, type, date };

struct MediaFileOrder {
    MediaFileSortField field = MediaFileSortField::name;
    bool ascending = true;

    bool operator==(const MediaFileOrder&) const = default;
};

// video or audio by the exact (lower-case) extension; every other extension is other.
MediaFileType mediaFileTypeOf(const QString& ext);

// Negative, zero or positive: the sort field (a missing size or time counts as -1), then the
// lower-cased names, then the ids, so that only two listings of one file compare equal; the
// whole result is negated for descending order.
int compareMediaFiles(const MediaFileDto& a, const MediaFileDto& b, MediaFileOrder order);

// The files of `filter`'s type (all of them without one), sorted by `order`; the input keeps
// its order.
std::vector<MediaFileDto> visibleMediaFiles(const std::vector<MediaFileDto>& files,
                                            std::optional<MediaFileType> filter, MediaFileOrder order);

}  // namespace plovaxen
