#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace plovaxen {

// One IPv4 address of one network interface.
struct InterfaceAddress {
    QString address;        // dotted decimal
    QString interfaceName;
    int interfaceIndex = 0;
    int prefixLength = 0;
    bool isUp = false;       // the interface is up and running
    bool isPreferred = false;  // the address is usable: not tentative, deprecated or failed

    bool operator==(const InterfaceAddress&) const = default;
};

// Every IPv4 address of every interface, unfiltered; absent when the system cannot be asked.
class InterfaceLister {
public:
    virtual ~InterfaceLister() = default;
    virtual std::optional<QList<InterfaceAddress>> list() = 0;
};

}  // namespace plovaxen
