#pragma once

#include <stdexcept>
#include <string>

namespace plovaxen {

// A JSON value that does not form the record asked for. The message names the record and
// the key, e.g. `Device: missing required key "deviceType"`.
class RecordDecodeError : public std::runtime_error {
public:
    explicit RecordDecodeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace plovaxen
