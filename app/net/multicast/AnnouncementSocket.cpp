/*
 * Implements the announcement socket directly on the POSIX calls. The constructor opens, binds and
 * limits the socket or throws, so an object that exists can send at once. Each send first chooses
 * the outgoing interface and then hands over the datagram, and either step can fail with -1 and a
 * text in errorString().
 */
#include "net/multicast/AnnouncementSocket.h"

#include "net/multicast/MulticastSocketOptions.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plovaxen {
namespace {

// Owns its descriptor, so it cannot be copied: two copies would close the same number twice.
class SystemAnnouncementSocket final : public AnnouncementSocket {
public:
    SystemAnnouncementSocket() : descriptor_(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        if (descriptor_ < 0)
            throw std::runtime_error(std::string("Cannot open the announcement socket: ") + std::strerror(errno));
        // The port stays 0, which lets the system pick a free one.
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        // A constructor that throws gets no destructor call, so the descriptor must be closed here
        // before the exception goes on.
        try {
            if (::bind(descriptor_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
                throw std::runtime_error(std::string("Cannot open the announcement socket: ") + std::strerror(errno));
            keepMulticastOnLink(descriptor_);
        } catch (...) {
            ::close(descriptor_);
            throw;
        }
    }
    ~SystemAnnouncementSocket() override { ::close(descriptor_); }
    SystemAnnouncementSocket(const SystemAnnouncementSocket&) = delete;
    SystemAnnouncementSocket& operator=(const SystemAnnouncementSocket&) = delete;

    // Takes `group`, `port` and `via` in host byte order. The interface is set again for every
    // datagram, since one socket serves a whole pass over different interfaces. A success does not
    // clear error_, so errorString() belongs to the last failure and is worth reading only after
    // -1.
    qint64 send(const QByteArray& payload, quint32 group, quint16 port, std::optional<quint32> via) override {
        try {
            setOutgoingMulticastInterface(descriptor_, via);
        } catch (const std::exception& error) {
            error_ = QString::fromUtf8(error.what());
            return -1;
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr.s_addr = htonl(group);
        const ssize_t sent = ::sendto(descriptor_, payload.constData(), size_t(payload.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&target), sizeof target);
        if (sent < 0) error_ = QString::fromLocal8Bit(std::strerror(errno));
        return sent;
    }

    QString errorString() const override { return error_; }

private:
    int descriptor_;
    QString error_;
};

}  // namespace

std::unique_ptr<AnnouncementSocket> openAnnouncementSocket() { return std::make_unique<SystemAnnouncementSocket>(); }

}  // namespace plovaxen
