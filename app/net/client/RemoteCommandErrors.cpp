/*
 * Keeps a UTF-8 copy of the message, so what() returns a pointer valid as long as the exception.
 */
#include "net/client/RemoteCommandErrors.h"

namespace plovaxen {

const char* UnpairedPeerError::what() const noexcept {
    return "The device no longer knows this pairing; pair with it again";
}

RemoteCommandError::RemoteCommandError(QString message) : message_(std::move(message)), what_(message_.toUtf8()) {}

}  // namespace plovaxen
