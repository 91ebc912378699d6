#pragma once

#include <QString>

#include <optional>

namespace plovaxen {

// Where a typed "IP[:port]" points.
struct TypedAddress {
    QString ip;
    int port = 0;

    bool operator==(const TypedAddress&) const = default;
};

// What the add-device field holds: nothing typed yet, an address to probe, or a text that names
// no IPv4 address (the user is told it failed, nothing is sent).
struct TypedAddressParse {
    bool empty = false;
    std::optional<TypedAddress> address;
};

// Reads "IP[:port]" as typed, blanks around it ignored. The address must be a dotted IPv4
// address, so that nothing typed ("host/x?", "user@host") can change the host or path of the
// request that follows. A port segment that is a number must lie in 1..65535; a missing, empty
// or non-numeric one means `defaultPort`, and segments after the port are ignored.
TypedAddressParse parseTypedAddress(const QString& text, int defaultPort);

}  // namespace plovaxen
