/*
 * Sorts addresses by rank: a preferred one not ending in .1 first, then the ordinary ones, then
 * those ending in .1; within a rank the incoming order stays.
 */
#include "net/network/LocalIpOrder.h"

#include <algorithm>

namespace plovaxen {
namespace {

bool endsInDotOne(const QString& address) { return address.endsWith(QLatin1String(".1")); }

}  // namespace

std::vector<QString> orderLocalIps(const std::vector<QString>& addresses, const std::optional<QString>& preferred) {
    std::vector<QString> ordered;
    std::optional<QString> first;
    if (!preferred) {
        ordered = addresses;
    } else {
        // The preferred address goes in even if the list lacks it, and duplicates are dropped only
        // on this branch.
        ordered.push_back(*preferred);
        for (const QString& address : addresses) {
            if (std::find(ordered.begin(), ordered.end(), address) == ordered.end()) ordered.push_back(address);
        }
        if (!endsInDotOne(*preferred)) first = preferred;
    }
    const auto rank = [&first](const QString& address) {
        if (first && address == *first) return 0;
        return endsInDotOne(address) ? 2 : 1;
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&rank](const QString& a, const QString& b) { return rank(a) < rank(b); });
    return ordered;
}

}  // namespace plovaxen
