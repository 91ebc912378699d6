/*
 * Chooses and orders the media files to show. visibleMediaFiles copies the files that pass the
 * type filter and sorts the copies with compareMediaFiles, which takes the chosen field first and
 * settles ties by name and then by id. The vector passed in is not changed.
 */
#include "ui/screens/files/MediaFileOrder.h"

#include <algorithm>
#include <array>

namespace plovaxen {

namespace {

constexpr std::array kVideoExtensions{u"mp4", u"mkv", u"avi", u"mov", u"webm", u"m4v",
                                      u"wmv", u"flv", u"mpg", u"mpeg", u"m2ts", u"ts"};
constexpr std::array kAudioExtensions{u"mp3", u"flac", u"wav", u"m4a", u"aac", u"ogg", u"opus", u"wma"};

template <class T>
int threeWay(const T& a, const T& b) {
    // Needs only operator<, and answers -1, 0 or 1, so the result can be negated without overflow.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int primaryKey(const MediaFileDto& a, const MediaFileDto& b, MediaFileSortField field) {
    switch (field) {
    case MediaFileSortField::name:
        // A tie on purpose: compareMediaFiles goes on to the name for every tie, which is the
        // whole order here.
        return 0;
    case MediaFileSortField::size:
        // An unknown size counts as -1 and so sorts below an empty file of 0 bytes.
        return threeWay(a.sizeBytes.value_or(-1), b.sizeBytes.value_or(-1));
    case MediaFileSortField::type:
        // The order of the groups is that of the enumerators' values, so renumbering MediaFileType
        // changes it.
        return threeWay(int(mediaFileTypeOf(a.ext)), int(mediaFileTypeOf(b.ext)));
    case MediaFileSortField::date:
        return threeWay(a.modifiedMs.value_or(-1), b.modifiedMs.value_or(-1));
    }
    return 0;
}

}  // namespace

MediaFileType mediaFileTypeOf(const QString& ext) {
    // The match is exact: "mp4" is a video, while "MP4" and ".mp4" come out as other.
    const auto is = [&ext](QStringView known) { return ext == known; };
    if (std::any_of(kVideoExtensions.begin(), kVideoExtensions.end(), is)) return MediaFileType::video;
    if (std::any_of(kAudioExtensions.begin(), kAudioExtensions.end(), is)) return MediaFileType::audio;
    return MediaFileType::other;
}

int compareMediaFiles(const MediaFileDto& a, const MediaFileDto& b, MediaFileOrder order) {
    int result = primaryKey(a, b, order.field);
    if (result == 0) result = threeWay(a.name.toLower(), b.name.toLower());
    // Names differing only in case, such as "A.mp4" and "a.mp4", are still tied here, and the id
    // separates them.
    if (result == 0) result = threeWay(a.id, b.id);
    // The negation turns the tie-breakers round as well, so descending is the exact mirror of
    // ascending and files of unknown size or date come last.
    return order.ascending ? result : -result;
}

std::vector<MediaFileDto> visibleMediaFiles(const std::vector<MediaFileDto>& files,
                                            std::optional<MediaFileType> filter, MediaFileOrder order) {
    std::vector<MediaFileDto> visible;
    visible.reserve(files.size());
    for (const MediaFileDto& file : files)
        if (!filter || mediaFileTypeOf(file.ext) == *filter) visible.push_back(file);
    // The comparison must be strictly below 0, as sorting requires that an element is not less
    // than itself. Files equal in every key keep their incoming order.
    std::stable_sort(visible.begin(), visible.end(), [order](const MediaFileDto& a, const MediaFileDto& b) {
        return compareMediaFiles(a, b, order) < 0;
    });
    return visible;
}

}  // namespace plovaxen
