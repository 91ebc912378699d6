/*
 * Turns a peer's address into its text key, printing it from the 32-bit IPv4 value whenever Qt can
 * convert it.
 */
#include "net/http/server/RemoteAddress.h"

namespace plovaxen {

QString addressText(const QHostAddress& address) {
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4) return QHostAddress(ipv4).toString();
    return address.toString();
}

QString remoteAddressOf(const HttpRequest& request) { return addressText(request.remoteAddress()); }

}  // namespace plovaxen
