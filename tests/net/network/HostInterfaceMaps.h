#pragma once

#include <QString>
#include <QVariantMap>

namespace plovaxen::testing {

// One IPv4 address as the host's channel reports it, up and preferred.
inline QVariantMap hostMap(const QString& address, int prefix, const QString& name = QStringLiteral("eth0"),
                           int index = 2) {
    return {{"address", address}, {"interfaceName", name}, {"interfaceIndex", index},
            {"prefixLength", prefix}, {"isUp", true},      {"isPreferred", true}};
}

}  // namespace plovaxen::testing
