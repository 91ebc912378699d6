/*
 * Holds the request paths as compile-time UTF-16 views over literals, so using one allocates
 * nothing; a changed path no longer reaches peers that still serve the old one.
 */
#pragma once

#include <QStringView>

namespace plovaxen::peerpath {

// The peer protocol's routes as this side addresses them.
inline constexpr QStringView hello = u"/velmor/remote/hello";
inline constexpr QStringView info = u"/velmor/remote/info";
inline constexpr QStringView pair = u"/velmor/remote/pair";
inline constexpr QStringView show = u"/velmor/remote/show";
inline constexpr QStringView mediaState = u"/velmor/remote/media/state";
inline constexpr QStringView mediaFiles = u"/velmor/remote/media/files";
inline constexpr QStringView openUrl = u"/velmor/remote/open-url";
inline constexpr QStringView openFile = u"/velmor/remote/open-file";

}  // namespace plovaxen::peerpath
