#pragma once

#include "net/mdns/MdnsTxtRecord.h"

#include <QString>
#include <QStringList>

namespace plovaxen {

// A service another instance advertises, as resolving it told: its name, port, TXT and the
// IPv4 addresses of its host.
struct MdnsResolvedService {
    QString name;
    int port = 0;
    MdnsTxtRecord txt;
    QStringList hostAddresses;

    bool operator==(const MdnsResolvedService&) const = default;
};

}  // namespace plovaxen
