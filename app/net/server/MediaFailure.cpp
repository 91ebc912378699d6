/*
 * Turns a caught exception into a MediaFailure, whose kind lets a route choose its status and
 * texts.
 */
#include "net/server/MediaFailure.h"

#include "core/channel/ChannelErrors.h"
#include "core/media/MediaControlException.h"

namespace plovaxen {

// The pointer must hold an exception, since rethrowing a null one is undefined.
MediaFailure classifyMediaFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const UnsupportedMediaOperation& unsupported) {
        return {MediaFailure::Kind::Unsupported, {}, QString::fromUtf8(unsupported.what())};
    } catch (const MissingPluginError& missing) {
        return {MediaFailure::Kind::Unsupported, {}, QString::fromUtf8(missing.what())};
    } catch (const MediaControlException& failure) {
        return {MediaFailure::Kind::Control, failure.code(), failure.message()};
    } catch (const std::exception& other) {
        // Must stay below the specific types, or it would catch those that derive from
        // std::exception first.
        return {MediaFailure::Kind::Other, {}, QString::fromUtf8(other.what())};
    } catch (...) {
        return {MediaFailure::Kind::Other, {}, QStringLiteral("unknown error")};
    }
}

}  // namespace plovaxen
