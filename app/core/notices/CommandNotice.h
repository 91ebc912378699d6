#pragma once

#include <QString>

#include <optional>

namespace plovaxen {

// One toast-worthy outcome of a command that a peer sent here. Every notice gets a new id, so
// two notices with the same text are still two notices.
struct CommandNotice {
    int id = 0;
    QString message;
    bool isError = false;
    std::optional<QString> code;

    bool operator==(const CommandNotice&) const = default;
};

}  // namespace plovaxen
