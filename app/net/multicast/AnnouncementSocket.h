#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace plovaxen {

// The socket one announcement is sent through; closed when destroyed.
class AnnouncementSocket {
public:
    virtual ~AnnouncementSocket() = default;

    // Sends `payload` to group:port, leaving by the interface with address `via` (none: by the
    // route the system picks). The number of bytes sent, or -1 with the reason in errorString().
    virtual qint64 send(const QByteArray& payload, quint32 group, quint16 port, std::optional<quint32> via) = 0;
    virtual QString errorString() const = 0;
};

// A UDP socket of the system's own on an ephemeral port of every IPv4 address, with multicast
// loopback off and a hop limit of 1. No Qt object is behind it: it needs no event loop, may be
// used on any thread, and never waits (a datagram that cannot go at once fails), so a process
// that is being ended under the application can still say that it leaves. Throws
// std::runtime_error when it cannot be opened.
std::unique_ptr<AnnouncementSocket> openAnnouncementSocket();

}  // namespace plovaxen
