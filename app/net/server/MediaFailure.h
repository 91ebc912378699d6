#pragma once

#include <QString>

#include <exception>

namespace plovaxen {

// How a failure of the host's media functions is answered.
struct MediaFailure {
    enum class Kind {
        Unsupported,  // no host method for it here, or the host does not implement it
        Control,      // the host reported a failure (MediaControlException)
        Other,        // anything else
    };
    Kind kind = Kind::Other;
    QString code;     // the host's code, for Control
    QString message;  // the host's message for Control, else the error's text
};

MediaFailure classifyMediaFailure(const std::exception_ptr& error);

}  // namespace plovaxen
