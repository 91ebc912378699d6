/*
 * Opens a non-blocking listening socket, watches it with a QSocketNotifier on the event loop, and
 * hands each accepted descriptor to the owner through the events. Before each accept it asks the
 * owner for room, and it switches the notifier off while there is none or after an accept error.
 * Connections then stay in the kernel's queue until resume() switches the notifier on again.
 * descriptor_ and notifier_ are set together and cleared together, and failing_ holds accepting
 * back between an error and the next resume().
 */
#include "net/http/server/TcpListener.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <utility>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plovaxen {
namespace {

// Connections that completed TCP's handshake and wait to be taken. While the server has no room
// they wait here; beyond it the kernel lets clients try again.
constexpr int kQueueLength = 128;

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

TcpListener::TcpListener(Events events, QObject* parent) : QObject(parent), events_(std::move(events)) {}

TcpListener::~TcpListener() { close(); }

// Closes any earlier socket first, so a failed call leaves the listener closed, even if it was
// listening before.
bool TcpListener::listen(const QHostAddress& address, quint16 port) {
    close();
    sockaddr_storage storage{};
    socklen_t length = 0;
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    const bool dualStack = address == QHostAddress(QHostAddress::Any);
    // An IPv4-mapped IPv6 address converts too and is bound as plain IPv4. Any is kept out of this
    // branch because it needs an IPv6 socket to serve both families.
    if (isIpv4 && !dualStack) {
        auto& in = reinterpret_cast<sockaddr_in&>(storage);
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        in.sin_addr.s_addr = htonl(ipv4);
        length = sizeof in;
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol || dualStack) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(storage);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = dualStack ? Q_IPV6ADDR{} : address.toIPv6Address();
        std::memcpy(&in6.sin6_addr, &bytes, sizeof bytes);
        if (!address.scopeId().isEmpty()) in6.sin6_scope_id = ::if_nametoindex(address.scopeId().toLocal8Bit().constData());
        length = sizeof in6;
    } else {
        error_ = QStringLiteral("not an IP address");
        return false;
    }

    // Non-blocking, so that the accept loop ends with EAGAIN on an empty queue instead of stopping
    // the event loop.
    const int descriptor = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        error_ = errorText(errno);
        return false;
    }
    const int on = 1, off = 0;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // With this option off, the one IPv6 socket also takes IPv4 clients, whose addresses appear as
    // ::ffff:a.b.c.d.
    if (dualStack) ::setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&storage), length) != 0 ||
        ::listen(descriptor, kQueueLength) != 0) {
        // Read before ::close, which may overwrite errno.
        error_ = errorText(errno);
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    failing_ = false;
    notifier_ = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
    return true;
}

void TcpListener::close() {
    // Not deleted here: close may run inside the notifier's own signal.
    if (QSocketNotifier* notifier = std::exchange(notifier_, nullptr)) {
        // Disabled at once, since deletion comes later and the descriptor number may be reused by
        // then.
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

QHostAddress TcpListener::address() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (descriptor_ < 0 || ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
}

quint16 TcpListener::port() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    // Asks the kernel, so after listen() with port 0 this gives the port it chose.
    if (descriptor_ < 0 || ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
    return storage.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port)
                                         : ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
}

void TcpListener::resume() {
    failing_ = false;
    // Taken when the event loop comes round: room is often made from inside a connection's own
    // handlers, where a new connection must not start.
    if (notifier_) notifier_->setEnabled(events_.hasRoom());
}

void TcpListener::acceptWaiting() {
    // Checked anew for each connection: accepted() may use up the room or close this listener.
    while (descriptor_ >= 0 && !failing_ && events_.hasRoom()) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int connection =
            ::accept4(descriptor_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            const int error = errno;
            // Interrupted, or the client gave up before it was taken: take the next.
            if (error == EINTR || error == ECONNABORTED) continue;
            if (error == EAGAIN || error == EWOULDBLOCK) break;
            // Set before failed() runs, so that a resume() from inside it is not undone. The
            // notifier goes off because the connection still waiting would wake the loop again and
            // again.
            failing_ = true;
            notifier_->setEnabled(false);
            if (events_.failed) events_.failed(errorText(error));
            return;
        }
        events_.accepted(qintptr(connection), QHostAddress(reinterpret_cast<const sockaddr*>(&peer)));
    }
    // The notifier is gone if accepted() closed the listener.
    if (notifier_) notifier_->setEnabled(descriptor_ >= 0 && !failing_ && events_.hasRoom());
}

}  // namespace plovaxen
