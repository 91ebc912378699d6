#include "net/multicast/MulticastSocketOptions.h"

#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace plovaxen {
namespace {

template <typename T>
void setIpOption(QUdpSocket& socket, int option, const T& value, const char* what) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) throw std::runtime_error(std::string(what) + ": the socket is not open");
    if (::setsockopt(int(fd), IPPROTO_IP, option, &value, sizeof value) != 0)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

void keepMulticastOnLink(QUdpSocket& socket) {
    const unsigned char off = 0;
    const unsigned char oneHop = 1;
    setIpOption(socket, IP_MULTICAST_LOOP, off, "Cannot turn multicast loopback off");
    setIpOption(socket, IP_MULTICAST_TTL, oneHop, "Cannot set the multicast hop limit");
}

void setOutgoingMulticastInterface(QUdpSocket& socket, std::optional<quint32> address) {
    in_addr value{};
    value.s_addr = address ? htonl(*address) : htonl(INADDR_ANY);
    setIpOption(socket, IP_MULTICAST_IF, value, "Cannot choose the multicast interface");
}

void joinMulticastGroup(QUdpSocket& socket, quint32 group, const MulticastInterface& interface) {
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_address.s_addr = htonl(interface.firstNonLoopbackIpv4().value_or(INADDR_ANY));
    request.imr_ifindex = interface.index;
    setIpOption(socket, IP_ADD_MEMBERSHIP, request, "Cannot join the multicast group");
}

}  // namespace plovaxen
