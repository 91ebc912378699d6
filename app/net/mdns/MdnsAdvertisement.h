#pragma once

#include "net/mdns/MdnsTxtRecord.h"

#include <QString>
#include <QStringList>

namespace plovaxen {

// The DNS-SD service type every instance advertises and browses for.
inline constexpr char kMdnsServiceType[] = "_velmor-plovaxen._tcp";
// The service name when the device has no name of its own.
inline constexpr char kMdnsProductName[] = "Plovaxen";
// DNS labels, and so service instance names, hold at most 63 bytes.
inline constexpr int kMaxServiceNameBytes = 63;
// With "ip4=" in front a TXT string holds at most 255 bytes.
inline constexpr int kMaxIp4HintLength = 251;

// One service as this instance advertises it.
struct MdnsAdvertisement {
    QString type;
    QString name;
    int port = 0;
    MdnsTxtRecord txt;

    bool operator==(const MdnsAdvertisement&) const = default;
};

// `name` cut to at most 63 UTF-8 bytes, never inside a character.
QString cutServiceName(const QString& name);

// The device name as it is (blanks included) when it holds anything but blanks, else the
// product name; cut to fit a service name.
QString advertisedServiceName(const QString& deviceName);

// The IPv4 addresses among `localIps`, in their order, joined by ","; the first address that
// would make the text longer than 251 characters ends the list.
QString ip4Hint(const QStringList& localIps);

// TXT `v`, `fp` and, when there is any local IPv4 address, `ip4`.
MdnsTxtRecord advertisedTxt(const QString& fingerprint, const QStringList& localIps);

MdnsAdvertisement buildAdvertisement(const QString& deviceName, int port, const QString& fingerprint,
                                     const QStringList& localIps);

}  // namespace plovaxen
