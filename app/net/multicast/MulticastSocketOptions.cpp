/*
 * Sets IPv4 multicast options on a UDP socket's descriptor, turning addresses from host to network
 * byte order on the way; each setter ends in one helper that makes an exception of a kernel
 * refusal.
 */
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
void setIpOption(int descriptor, int option, const T& value, const char* what) {
    // Qt gives -1 for a socket that has no descriptor yet, so binding has to come first.
    if (descriptor < 0) throw std::runtime_error(std::string(what) + ": the socket is not open");
    if (::setsockopt(descriptor, IPPROTO_IP, option, &value, sizeof value) != 0)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

int descriptorOf(const QUdpSocket& socket) { return int(socket.socketDescriptor()); }

}  // namespace

void keepMulticastOnLink(int descriptor) {
    const unsigned char off = 0;
    const unsigned char oneHop = 1;
    setIpOption(descriptor, IP_MULTICAST_LOOP, off, "Cannot turn multicast loopback off");
    setIpOption(descriptor, IP_MULTICAST_TTL, oneHop, "Cannot set the multicast hop limit");
}

void keepMulticastOnLink(QUdpSocket& socket) { keepMulticastOnLink(descriptorOf(socket)); }

void setOutgoingMulticastInterface(int descriptor, std::optional<quint32> address) {
    in_addr value{};
    // INADDR_ANY undoes an earlier choice and hands the route back to the system.
    value.s_addr = address ? htonl(*address) : htonl(INADDR_ANY);
    setIpOption(descriptor, IP_MULTICAST_IF, value, "Cannot choose the multicast interface");
}

void joinMulticastGroup(QUdpSocket& socket, quint32 group, const MulticastInterface& interface) {
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_address.s_addr = htonl(interface.firstNonLoopbackIpv4().value_or(INADDR_ANY));
    // Linux goes by a nonzero index and then ignores the address, so an interface without a
    // non-loopback address can still be joined.
    request.imr_ifindex = interface.index;
    setIpOption(descriptorOf(socket), IP_ADD_MEMBERSHIP, request, "Cannot join the multicast group");
}

}  // namespace plovaxen
