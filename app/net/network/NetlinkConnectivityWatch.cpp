/*
 * Turns the kernel's notices about links and IPv4 addresses into calls of one callback. The
 * constructor opens and binds the socket, then ties a read notifier to it; when the event loop
 * finds the socket readable, drain empties it and runs the callback once.
 */
#include "net/network/NetlinkConnectivityWatch.h"

#include <QSocketNotifier>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace plovaxen {

NetlinkConnectivityWatch::NetlinkConnectivityWatch(std::function<void()> onChange, QObject* parent)
    : QObject(parent), onChange_(std::move(onChange)) {
    fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd_ < 0) throw std::runtime_error(std::string("Cannot open a netlink socket: ") + std::strerror(errno));
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_LINK;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The error text is taken before close, which may overwrite errno. The socket is closed by
        // hand because a constructor that throws never reaches the destructor.
        const std::string error = std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        throw std::runtime_error("Cannot listen for network changes: " + error);
    }
    notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &NetlinkConnectivityWatch::drain);
}

NetlinkConnectivityWatch::~NetlinkConnectivityWatch() {
    // The notifier goes before the descriptor closes, so the event loop never watches a closed or
    // reused number.
    delete notifier_;
    if (fd_ >= 0) ::close(fd_);
}

void NetlinkConnectivityWatch::drain() {
    // The messages themselves are not read: any of them means "look again". An overrun
    // (ENOBUFS) lost some of them, which is a change all the same.
    char buffer[8192];
    for (;;) {
        // The socket is non-blocking, so an empty queue gives EAGAIN and ends the loop instead of
        // stalling the event loop.
        const ssize_t received = ::recv(fd_, buffer, sizeof buffer, 0);
        if (received >= 0) continue;
        if (errno == EINTR || errno == ENOBUFS) continue;
        break;
    }
    if (onChange_) onChange_();
}

}  // namespace plovaxen
