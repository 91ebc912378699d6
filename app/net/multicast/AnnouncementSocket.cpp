#include "net/multicast/AnnouncementSocket.h"

#include "net/multicast/MulticastSocketOptions.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <stdexcept>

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

}  // namespace

std::unique_ptr<AnnouncementSocket> openUdpAnnouncementSocket() { return std::make_unique<UdpAnnouncementSocket>(); }

}  // namespace plovaxen
