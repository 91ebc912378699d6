#include "net/multicast/AnnouncementSocket.h"

#include "net/multicast/MulticastSocketOptions.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plovaxen {
namespace {

class UdpAnnouncementSocket final : public AnnouncementSocket {
public:
    UdpAnnouncementSocket() {
        if (!socket_.bind(QHostAddress::AnyIPv4, 0))
            throw std::runtime_error("Cannot open the announcement socket: " + socket_.errorString().toStdString());
        keepMulticastOnLink(socket_);
    }

    qint64 send(const QByteArray& payload, quint32 group, quint16 port, std::optional<quint32> via) override {
        try {
            setOutgoingMulticastInterface(socket_, via);
        } catch (const std::exception& error) {
            error_ = QString::fromUtf8(error.what());
            return -1;
        }
        const qint64 sent = socket_.writeDatagram(payload, QHostAddress(group), port);
        if (sent < 0) error_ = socket_.errorString();
        return sent;
    }

    QString errorString() const override { return error_; }

private:
    QUdpSocket socket_;
    QString error_;
};

class PlainAnnouncementSocket final : public AnnouncementSocket {
public:
    PlainAnnouncementSocket() : descriptor_(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        if (descriptor_ < 0)
            throw std::runtime_error(std::string("Cannot open the announcement socket: ") + std::strerror(errno));
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        try {
            if (::bind(descriptor_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
                throw std::runtime_error(std::string("Cannot open the announcement socket: ") + std::strerror(errno));
            keepMulticastOnLink(descriptor_);
        } catch (...) {
            ::close(descriptor_);
            throw;
        }
    }
    ~PlainAnnouncementSocket() override { ::close(descriptor_); }
    PlainAnnouncementSocket(const PlainAnnouncementSocket&) = delete;
    PlainAnnouncementSocket& operator=(const PlainAnnouncementSocket&) = delete;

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

std::unique_ptr<AnnouncementSocket> openUdpAnnouncementSocket() { return std::make_unique<UdpAnnouncementSocket>(); }

std::unique_ptr<AnnouncementSocket> openPlainAnnouncementSocket() { return std::make_unique<PlainAnnouncementSocket>(); }

}  // namespace plovaxen
