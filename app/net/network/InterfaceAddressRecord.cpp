/*
 * Turns the host's untyped reply into address records and prints a record as text. Parsing is
 * strict and all or nothing: the list reader hands each element to the map reader, and one
 * malformed field discards the whole reply. A caller therefore gets a complete list or none, not a
 * partial one.
 */
#include "net/network/InterfaceAddressRecord.h"

#include <limits>

namespace plovaxen {
namespace {

// Integers may arrive with 32 or 64 bits. A 64-bit value outside the range of int, such as
// 2147483648, gives none instead of being cut down; doubles and numeric strings give none too.
std::optional<int> intValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::LongLong: {
        const qlonglong number = value.toLongLong();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
        return int(number);
    }
    default:
        return std::nullopt;
    }
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// An empty optional compares unequal to 32, which is what lets a missing prefix pass.
bool InterfaceAddressRecord::isUsable() const { return isUp && isPreferred && prefixLength != 32; }

std::optional<InterfaceAddressRecord> InterfaceAddressRecord::fromHostMap(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const auto field = [&map](const char* key) { return map.value(QLatin1String(key)); };
    const QVariant address = field("address");
    const QVariant name = field("interfaceName");
    const std::optional<int> index = intValue(field("interfaceIndex"));
    const QVariant up = field("isUp");
    const QVariant preferred = field("isPreferred");
    // The prefix key needs its own presence check: a missing key reads as an invalid QVariant,
    // which isNull() below would take for an explicit null.
    if (address.typeId() != QMetaType::QString || name.typeId() != QMetaType::QString || !index ||
        up.typeId() != QMetaType::Bool || preferred.typeId() != QMetaType::Bool ||
        !map.contains(QStringLiteral("prefixLength")))
        return std::nullopt;
    InterfaceAddressRecord record{address.toString(), name.toString(), *index, std::nullopt, up.toBool(),
                                  preferred.toBool()};
    const QVariant prefix = field("prefixLength");
    if (!prefix.isNull()) {
        record.prefixLength = intValue(prefix);
        if (!record.prefixLength) return std::nullopt;
    }
    return record;
}

QString toText(const InterfaceAddressRecord& record) {
    // One arg() call fills all the places at once, so a "%1" inside an interface name is not
    // substituted again.
    return QStringLiteral("%1/%2 (%3 #%4, up: %5, preferred: %6)")
        .arg(record.address,
             record.prefixLength ? QString::number(*record.prefixLength) : QStringLiteral("null"),
             record.interfaceName, QString::number(record.interfaceIndex), boolText(record.isUp),
             boolText(record.isPreferred));
}

std::optional<std::vector<InterfaceAddressRecord>> interfaceAddressesFromHostReply(const QVariant& reply) {
    if (reply.typeId() != QMetaType::QVariantList) return std::nullopt;
    // An empty list from the host gives an empty vector, which differs from none.
    std::vector<InterfaceAddressRecord> records;
    for (const QVariant& element : reply.toList()) {
        std::optional<InterfaceAddressRecord> record = InterfaceAddressRecord::fromHostMap(element);
        if (!record) return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace plovaxen
