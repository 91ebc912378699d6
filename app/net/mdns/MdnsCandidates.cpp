/*
 * Chooses which of a service's addresses are worth contacting and in what order. rankCandidates
 * gathers the offered texts, drops those that do not parse or are not usable, scores the rest with
 * scoreAddress and returns the best few in canonical form.
 */
#include "net/mdns/MdnsCandidates.h"

#include <algorithm>
#include <vector>

namespace plovaxen {
namespace {

// The index of the first parsable local address whose top `bits` bits match `address`.
std::optional<int> firstLocalMatch(quint32 address, const QStringList& localIps, int bits) {
    // bits must be 1 to 32, as shifting a 32-bit value by 32 is undefined.
    const int shift = 32 - bits;
    for (int i = 0; i < localIps.size(); ++i) {
        const auto local = ipv4ToInt(localIps[i]);
        if (local && (*local >> shift) == (address >> shift)) return i;
    }
    return std::nullopt;
}

bool sameAddress(QStringView candidate, const QString& known) {
    const auto a = ipv4ToInt(candidate);
    const auto b = ipv4ToInt(known);
    // Falls back to comparing the texts when either side does not parse.
    return a && b ? *a == *b : candidate == known;
}

}  // namespace

int scoreAddress(QStringView candidate, const QStringList& localIps, const std::optional<QString>& knownIp) {
    if (knownIp && sameAddress(candidate, *knownIp)) return 1000;
    const auto address = ipv4ToInt(candidate);
    if (!address) return 0;
    if (const auto i = firstLocalMatch(*address, localIps, 24)) return 900 - *i;
    if (const auto i = firstLocalMatch(*address, localIps, 16)) return 700 - *i;
    if (isPrivateIPv4(*address)) return 300;
    if (isLinkLocalIPv4(*address)) return 100;
    return 0;
}

bool isUsableAddressHint(quint32 address, const LocalSubnetTest& onLocalSubnet, bool allowLoopback) {
    if (isLoopbackIPv4(address)) return allowLoopback;
    return isPrivateIPv4(address) || isLinkLocalIPv4(address) || (onLocalSubnet && onLocalSubnet(address));
}

QStringList rankCandidates(const MdnsResolvedService& service, const QStringList& localIps,
                           const std::optional<QString>& knownIp, bool allowLoopback,
                           const LocalSubnetTest& onLocalSubnet) {
    QStringList offered;
    // Without an ip4 entry the split still yields one empty item, which fails to parse below and
    // is skipped.
    for (const QString& item : service.txt.value(u"ip4").value_or(QString()).split(QLatin1Char(',')))
        offered.append(item.trimmed());
    offered += service.hostAddresses;

    struct Ranked {
        QString ip;
        int score;
    };
    std::vector<Ranked> ranked;
    for (const QString& text : offered) {
        const auto address = ipv4ToInt(text);
        if (!address || !isUsableAddressHint(*address, onLocalSubnet, allowLoopback)) continue;
        const QString ip = intToIpv4(*address);
        // Compares canonical texts, so two spellings of one address count once and the earlier
        // place is kept.
        if (std::any_of(ranked.begin(), ranked.end(), [&](const Ranked& r) { return r.ip == ip; })) continue;
        ranked.push_back({ip, scoreAddress(ip, localIps, knownIp)});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.score > b.score; });

    QStringList candidates;
    for (const Ranked& r : ranked) {
        // The cut comes after sorting, so the lowest scores are the ones left out.
        if (candidates.size() == kMaxMdnsCandidates) break;
        candidates.append(r.ip);
    }
    return candidates;
}

}  // namespace plovaxen
