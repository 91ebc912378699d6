/*
 * Lists the machine's IPv4 addresses by joining two sources. getifaddrs gives the names,
 * addresses, netmasks and link flags; a netlink dump adds the interface index and the address
 * state, matched by label and address. The netlink part is optional: when it fails, the list is
 * still built, with the index looked up by name and each address taken as preferred. Only a
 * failing getifaddrs gives no list.
 */
#include "platform/linux/NetworkInterfaceLister.h"

#include "core/logging/Log.h"

#include <QHash>

#include <arpa/inet.h>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plovaxen {
namespace {

// What the kernel says about one IPv4 address, found by its label and address.
struct AddressFacts {
    int index = 0;
    int prefixLength = 0;
    quint32 flags = 0;
};

using FactsKey = QPair<QString, quint32>;  // label (the name getifaddrs gives), address in network order

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

void readAddressMessage(const nlmsghdr* header, QHash<FactsKey, AddressFacts>& facts) {
    const auto* message = static_cast<const ifaddrmsg*>(NLMSG_DATA(header));
    if (message->ifa_family != AF_INET) return;
    // These flags are the message header's 8-bit field; an IFA_FLAGS attribute, when present,
    // replaces them with the full 32 bits.
    AddressFacts fact{int(message->ifa_index), message->ifa_prefixlen, message->ifa_flags};
    std::optional<quint32> local;
    std::optional<quint32> address;
    QString label;
    int length = int(IFA_PAYLOAD(header));
    for (auto* attribute = IFA_RTA(message); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        const void* data = RTA_DATA(attribute);
        const size_t size = RTA_PAYLOAD(attribute);
        switch (attribute->rta_type) {
        case IFA_LOCAL:
        case IFA_ADDRESS:
            if (size == sizeof(quint32)) {
                quint32 value;
                std::memcpy(&value, data, sizeof value);
                (attribute->rta_type == IFA_LOCAL ? local : address) = value;
            }
            break;
        case IFA_LABEL:
            // The length is capped at the attribute's size, so a label without a closing NUL is
            // not read past its end.
            label = QString::fromUtf8(static_cast<const char*>(data), qstrnlen(static_cast<const char*>(data), size));
            break;
        case IFA_FLAGS:
            if (size == sizeof(quint32)) std::memcpy(&fact.flags, data, sizeof fact.flags);
            break;
        default:
            break;
        }
    }
    // On point-to-point links IFA_ADDRESS is the peer; the own address is IFA_LOCAL.
    if (const std::optional<quint32> own = local ? local : address) facts.insert({label, *own}, fact);
}

// The kernel's view of every IPv4 address; absent when netlink cannot be asked.
std::optional<QHash<FactsKey, AddressFacts>> readAddressFacts() {
    const FileDescriptor socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (socket.get() < 0) return std::nullopt;
    // Limits each receive to one second; a kernel that stays silent then makes recv fail, and the
    // caller goes on without these facts.
    const timeval timeout{1, 0};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    struct {
        nlmsghdr header;
        ifaddrmsg message;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    request.header.nlmsg_type = RTM_GETADDR;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.message.ifa_family = AF_INET;
    if (::send(socket.get(), &request, request.header.nlmsg_len, 0) < 0) return std::nullopt;

    QHash<FactsKey, AddressFacts> facts;
    // Aligned because the message headers are read in place from this buffer.
    alignas(nlmsghdr) char buffer[32768];
    // A dump can span several receives, and its end is marked by NLMSG_DONE. The facts are
    // returned only at that mark, so an interrupted dump gives nothing rather than part of the
    // addresses.
    for (;;) {
        const ssize_t received = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) return std::nullopt;
        int length = int(received);
        for (auto* header = reinterpret_cast<const nlmsghdr*>(buffer); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type == NLMSG_DONE) return facts;
            if (header->nlmsg_type == NLMSG_ERROR) return std::nullopt;
            if (header->nlmsg_type == RTM_NEWADDR) readAddressMessage(header, facts);
        }
    }
}

int prefixLengthOf(const sockaddr* netmask) {
    if (!netmask || netmask->sa_family != AF_INET) return -1;
    return std::popcount(ntohl(reinterpret_cast<const sockaddr_in*>(netmask)->sin_addr.s_addr));
}

}  // namespace

std::optional<QList<InterfaceAddress>> NetworkInterfaceLister::list() {
    ifaddrs* first = nullptr;
    if (::getifaddrs(&first) != 0) {
        Logger(QStringLiteral("Host")).warning(QStringLiteral("Cannot list the network interfaces"),
                                               QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    const std::optional<QHash<FactsKey, AddressFacts>> facts = readAddressFacts();
    QList<InterfaceAddress> addresses;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so the pointer is tested before its
        // family.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        char text[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &address, text, sizeof text)) continue;
        InterfaceAddress item;
        item.address = QString::fromLatin1(text);
        item.interfaceName = QString::fromUtf8(entry->ifa_name);
        // Both flags are needed: IFF_UP says the interface is enabled, IFF_RUNNING that it is
        // operational.
        item.isUp = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        item.prefixLength = prefixLengthOf(entry->ifa_netmask);
        // Without the kernel's flags an address counts as usable, as it almost always is.
        item.isPreferred = true;
        if (facts) {
            // The address is part of the key because one interface can carry several under the
            // same label; both sides hold it in network byte order.
            if (const auto fact = facts->constFind({item.interfaceName, address.s_addr}); fact != facts->cend()) {
                item.interfaceIndex = fact->index;
                if (item.prefixLength < 0) item.prefixLength = fact->prefixLength;
                // Not preferred while duplicate detection is still running or has failed, or once
                // the address is deprecated.
                item.isPreferred = !(fact->flags & (IFA_F_TENTATIVE | IFA_F_DEPRECATED | IFA_F_DADFAILED));
            }
        }
        // Zero is never a real interface index, so here it means that none was found yet;
        // if_nametoindex also returns 0 for an unknown name.
        if (item.interfaceIndex == 0) {
            // An alias label ("eth0:1") names its interface before the colon.
            item.interfaceIndex = int(::if_nametoindex(item.interfaceName.section(u':', 0, 0).toUtf8().constData()));
        }
        // A prefix that neither source knew is still -1 here and is reported as 0.
        item.prefixLength = std::max(item.prefixLength, 0);
        addresses.append(item);
    }
    ::freeifaddrs(first);
    return addresses;
}

}  // namespace plovaxen
