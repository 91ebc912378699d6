#include "ui/dialogs/addDevice/TypedAddress.h"

#include "net/network/Ipv4Address.h"

#include <QStringList>

namespace plovaxen {

TypedAddressParse parseTypedAddress(const QString& text, int defaultPort) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {.empty = true};

    const QStringList segments = trimmed.split(QLatin1Char(':'));
    const std::optional<quint32> ip = ipv4ToInt(segments.front());
    if (!ip) return {};

    int port = defaultPort;
    if (segments.size() >= 2) {
        bool numeric = false;
        const qlonglong typed = segments.at(1).toLongLong(&numeric);
        if (numeric) {
            if (typed < 1 || typed > 65535) return {};
            port = int(typed);
        }
    }
    // The dotted form the number came from, so "010.0.0.1" cannot mean different hosts to us
    // and to the URL parser.
    return {.address = TypedAddress{intToIpv4(*ip), port}};
}

}  // namespace plovaxen
