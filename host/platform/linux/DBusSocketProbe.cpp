/*
 * Tests whether a D-Bus daemon is alive by speaking the first line of its protocol over a raw Unix
 * socket. The address text is reduced to one socket target, a non-blocking connection is made, and
 * the greeting is sent and its answer read. One deadline covers both waits, so a slow connect
 * leaves less time for the answer. Every failure gives false.
 */
#include "platform/linux/DBusSocketProbe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QStringList>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plovaxen {
namespace {

struct SocketAddress {
    QByteArray path;
    bool abstract = false;
};

// The first unix socket of an address list ("unix:path=/run/x,guid=...;tcp:...").
std::optional<SocketAddress> unixSocketOf(const QString& address) {
    for (const QString& entry : address.split(u';', Qt::SkipEmptyParts)) {
        if (!entry.startsWith(u"unix:")) continue;
        for (const QString& pair : entry.mid(5).split(u',', Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(u'=');
            if (equals < 0) continue;
            const QString key = pair.left(equals);
            const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
            // The first path or abstract key decides; a unix entry with neither falls through to
            // the next entry.
            if (key == u"path") return SocketAddress{value, false};
            if (key == u"abstract") return SocketAddress{value, true};
        }
    }
    return std::nullopt;
}

class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    pollfd polled{fd, events, 0};
    int ready = 0;
    // The remaining time is taken again after each interrupted poll, so signals cannot stretch the
    // wait; once expired it is 0 and poll returns at once.
    do ready = ::poll(&polled, 1, int(deadline.remainingTime()));
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (polled.revents & events);
}

}  // namespace

bool dbusDaemonAnswers(const QString& address, std::chrono::milliseconds limit) {
    const std::optional<SocketAddress> target = unixSocketOf(address);
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    const qsizetype room = qsizetype(sizeof(socketAddress.sun_path)) - 1;
    if (!target || target->path.isEmpty() || target->path.size() > room) return false;
    const char* start = target->path.constData();
    std::memcpy(socketAddress.sun_path + (target->abstract ? 1 : 0), start, size_t(target->path.size()));
    // The extra byte is the closing NUL of a path or the leading NUL of an abstract name. With the
    // family field's 2 bytes, "/run/x" gives 2 + 6 + 1 = 9; an abstract name's length must be
    // exact, as further bytes would count as part of it.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(target->path.size()) + 1);

    const QDeadlineTimer deadline(limit);
    const Socket socket;
    if (socket.fd() < 0) return false;
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&socketAddress), length) != 0 &&
        (errno != EINPROGRESS || !waitFor(socket.fd(), POLLOUT, deadline)))
        return false;
    // The connection's first step: a daemon answers OK or REJECTED at once.
    const QByteArray hello =
        QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
    if (::send(socket.fd(), hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) != hello.size()) return false;
    if (!waitFor(socket.fd(), POLLIN, deadline)) return false;
    char answer[64] = {};
    const ssize_t received = ::recv(socket.fd(), answer, sizeof(answer), 0);
    // A refusal counts too, since it shows that the daemon is serving its connections.
    return received > 0 && (std::strncmp(answer, "OK", 2) == 0 || std::strncmp(answer, "REJECTED", 8) == 0);
}

}  // namespace plovaxen
