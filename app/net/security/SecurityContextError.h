#pragma once

#include <stdexcept>
#include <string>

namespace plovaxen {

// A key, certificate or fingerprint could not be made or read.
class SecurityContextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "<step>: <OpenSSL's reasons>", draining the calling thread's OpenSSL error queue so that
    // the next failure on this thread reports only its own reasons.
    static SecurityContextError fromOpenSsl(const std::string& step);
};

}  // namespace plovaxen
