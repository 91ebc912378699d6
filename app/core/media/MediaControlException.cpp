/*
 * Builds the media errors, passing each text to its standard base class as UTF-8.
 */
#include "core/media/MediaControlException.h"

namespace plovaxen {

// The base is initialised first, so message is read before it is moved.
MediaControlException::MediaControlException(QString code, QString message)
    : std::runtime_error(message.toStdString()), code_(std::move(code)), message_(std::move(message)) {}

UnsupportedMediaOperation::UnsupportedMediaOperation(MediaAction action)
    : std::logic_error((routeSegment(action) + QStringLiteral(" is not a native action")).toStdString()),
      action_(action) {}

}  // namespace plovaxen
