#pragma once

#include "core/state/AppContainer.h"

#include <QString>

#include <optional>

namespace plovaxen {

// The per-user lock that makes this process the one running instance: an exclusive flock on
// $XDG_RUNTIME_DIR/plovaxen.lock, held until the process ends (the kernel lets go of it even
// after a crash, so no stale lock outlives its process). The file names the holder's process.
class InstanceLock {
public:
    enum class State {
        held,           // this process is the running instance
        heldElsewhere,  // another live process of this user is
        unavailable,    // the lock file cannot be used; nobody can tell
    };

    // $XDG_RUNTIME_DIR, else Qt's per-user runtime folder.
    static QString defaultDirectory();
    static InstanceLock acquire(const QString& directory = defaultDirectory());

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    State state() const { return state_; }
    // The process that holds it, as far as the file tells.
    std::optional<qint64> holder() const { return holder_; }
    // Why the lock is unavailable.
    const QString& error() const { return error_; }

private:
    InstanceLock() = default;
    void release();

    State state_ = State::unavailable;
    int fd_ = -1;
    std::optional<qint64> holder_;
    QString error_;
};

// The running instance's lock, kept by the state container for the process's life.
struct InstanceLockProvider {
    using Value = InstanceLock;
    static std::shared_ptr<Value> create(AppContainer& container);
};

}  // namespace plovaxen
