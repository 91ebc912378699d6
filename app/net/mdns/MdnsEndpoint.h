#pragma once

#include <QString>

namespace plovaxen {

// The address at which the device behind one advertised service answered with its fingerprint.
struct MdnsEndpoint {
    QString ip;
    int port = 0;
    QString fingerprint;  // lower case

    bool operator==(const MdnsEndpoint&) const = default;
};

}  // namespace plovaxen
