#pragma once

#include "net/http/server/HttpRequest.h"

#include <QHostAddress>
#include <QString>

namespace plovaxen {

// The text form of a peer's IP address, without port. An IPv4 peer reached through an IPv6
// socket ("::ffff:192.168.1.20") is written as plain IPv4, so one peer always has one key.
QString addressText(const QHostAddress& address);

// The peer address of the request: the key of the rate limiters and the "ip" of history entries.
QString remoteAddressOf(const HttpRequest& request);

}  // namespace plovaxen
