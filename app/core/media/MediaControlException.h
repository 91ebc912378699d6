#pragma once

#include "core/records/MediaAction.h"

#include <QString>

#include <stdexcept>

namespace plovaxen {

// The host reported a failure of a media function, or answered a media method with something
// other than success. `code` is the host's error code ("windowsApiError", "badArguments", ...)
// or "nativeMediaFailed" for a reply that was not true; `message` is fit to show to a user.
class MediaControlException : public std::runtime_error {
public:
    static constexpr auto kNativeMediaFailedCode = "nativeMediaFailed";
    // Raised by hosts that the operating system denies the accessibility permission; callers run
    // handleAccessibilityNotPermitted() for it instead of showing an error.
    static constexpr auto kAccessibilityNotPermittedCode = "accessibilityNotPermitted";

    MediaControlException(QString code, QString message);

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }

private:
    QString code_;
    QString message_;
};

// An action that has no host method (opening a URL or a file) was asked of the host's media
// functions. Nothing was sent to the host.
class UnsupportedMediaOperation : public std::logic_error {
public:
    explicit UnsupportedMediaOperation(MediaAction action);

    MediaAction action() const { return action_; }

private:
    MediaAction action_;
};

}  // namespace plovaxen
