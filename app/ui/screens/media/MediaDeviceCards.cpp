#include "ui/screens/media/MediaDeviceCards.h"

#include <algorithm>
#include <optional>

namespace plovaxen {

namespace {

// Devices without a paired entry sort after every paired one.
constexpr qsizetype kUnpairedPosition = 1048576;

struct PairedIndex {
    const QList<PairedDevice>& paired;

    // The last position whose entry has this fingerprint.
    std::optional<qsizetype> positionOf(const QString& fingerprint) const {
        for (qsizetype at = paired.size() - 1; at >= 0; --at)
            if (sameFingerprint(paired[at].fingerprint, fingerprint)) return at;
        return std::nullopt;
    }
};

PairedDevice unpairedEntryOf(const Device& device) {
    return PairedDevice{
        .id = QStringLiteral("unpaired_") + device.fingerprint,
        .fingerprint = device.fingerprint,
        .ip = device.ip,
        .port = device.port,
        .alias = device.alias,
        .deviceType = device.deviceType,
        .deviceModel = device.deviceModel,
    };
}

bool canBeControlled(DeviceType type) { return type == DeviceType::mac || type == DeviceType::windows; }

}  // namespace

QList<DeviceType> hiddenDeviceTypes(int bits) {
    QList<DeviceType> types;
    for (int index = 0; index <= int(DeviceType::thisDevice); ++index)
        if (bits & (1 << index)) types.append(DeviceType(index));
    return types;
}

MediaDeviceCards buildMediaDeviceCards(const QList<PairedDevice>& paired, const QList<Device>& nearby,
                                       const QList<DeviceType>& hiddenTypes, bool hideUnpaired) {
    const PairedIndex index{paired};
    struct Placed {
        MediaDeviceEntry card;
        qsizetype position;
    };
    std::vector<Placed> visible;
    std::vector<Placed> hidden;
    for (const Device& device : nearby) {
        if (!canBeControlled(device.deviceType)) continue;
        const auto position = index.positionOf(device.fingerprint);
        Placed placed{
            .card = {.entry = position ? paired[*position] : unpairedEntryOf(device), .device = device,
                     .paired = position.has_value()},
            .position = position.value_or(kUnpairedPosition),
        };
        const bool shown = !hiddenTypes.contains(device.deviceType) &&
                           !(placed.card.paired ? placed.card.entry.hideDevice : hideUnpaired);
        (shown ? visible : hidden).push_back(std::move(placed));
    }
    const auto byPosition = [](const Placed& a, const Placed& b) { return a.position < b.position; };
    std::ranges::stable_sort(visible, byPosition);
    std::ranges::stable_sort(hidden, byPosition);
    MediaDeviceCards cards;
    for (auto& placed : visible) cards.visible.push_back(std::move(placed.card));
    for (auto& placed : hidden) cards.hidden.push_back(std::move(placed.card));
    return cards;
}

}  // namespace plovaxen
