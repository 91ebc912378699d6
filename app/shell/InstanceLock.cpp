/*
 * Takes an exclusive flock without waiting and reports the outcome as a state, not as an
 * exception. acquire() opens the file, tries the lock, and then either writes this process's id
 * into the file or reads the holder's id from it. The open descriptor is the lock: it moves with
 * the object and is closed by the destructor or by a move assignment. The id in the file only
 * informs; the flock alone decides.
 */
#include "shell/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plovaxen {
namespace {

// Reads at most 31 bytes from the start of the file: "1234\n" gives 1234. An empty file, text that
// is no number, and zero or less give no holder. A read that falls between the holder's truncate
// and write finds the file empty.
std::optional<qint64> readHolder(int fd) {
    char buffer[32] = {};
    const ssize_t read = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (read <= 0) return std::nullopt;
    bool ok = false;
    const qint64 pid = QByteArray(buffer, int(read)).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
}

void writeHolder(int fd) {
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // Only informative: a failure here leaves the lock as good as ever.
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
}

}  // namespace

QString InstanceLock::defaultDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : runtime;
}

InstanceLock InstanceLock::acquire(const QString& directory) {
    InstanceLock lock;
    const QString path = directory + QStringLiteral("/plovaxen.lock");
    if (directory.isEmpty()) {
        lock.error_ = QStringLiteral("No runtime folder for the lock file (XDG_RUNTIME_DIR is not set)");
        return lock;
    }
    // No O_TRUNC: the file may carry a running holder's id, which readHolder() still needs.
    // O_CLOEXEC keeps programs this process executes from inheriting the descriptor, and the lock
    // with it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        lock.error_ = QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return lock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        writeHolder(fd);
        lock.fd_ = fd;
        lock.state_ = State::held;
        return lock;
    }
    // Saved at once, because later calls may overwrite errno.
    const int error = errno;
    if (error == EWOULDBLOCK) {
        lock.state_ = State::heldElsewhere;
        lock.holder_ = readHolder(fd);
    } else {
        lock.error_ = QStringLiteral("Cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    ::close(fd);
    return lock;
}

// The source keeps -1, so its destructor does not close the descriptor that now belongs here.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state_(other.state_),
      fd_(std::exchange(other.fd_, -1)),
      holder_(other.holder_),
      error_(std::move(other.error_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    // Without this test, assigning an object to itself would close its own descriptor and lose the
    // lock.
    if (this != &other) {
        release();
        state_ = other.state_;
        fd_ = std::exchange(other.fd_, -1);
        holder_ = other.holder_;
        error_ = std::move(other.error_);
    }
    return *this;
}

InstanceLock::~InstanceLock() { release(); }

void InstanceLock::release() {
    // Closing the only descriptor ends the flock. The file stays: removing it would let a
    // process that opened it a moment ago hold a lock on a file nobody else can find.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::shared_ptr<InstanceLock> InstanceLockProvider::create(AppContainer&) {
    return requireInjection<InstanceLock>("The instance lock is taken by the start-up; it cannot be made later");
}

}  // namespace plovaxen
