#pragma once

#include "net/mdns/MdnsBackend.h"

#include <QStringList>

#include <vector>

namespace plovaxen::testing {

// Records what the service asks of the mDNS system; the test plays the system's events
// through events().
class FakeMdnsBackend final : public MdnsBackend {
public:
    void advertise(const MdnsAdvertisement& advertisement) override { advertised.push_back(advertisement); }
    void stopAdvertising() override { ++advertiseStops; }
    void browse(const QString& type) override { browsed.append(type); }
    void stopBrowsing() override { ++browseStops; }

    MdnsBackendListener& events() const { return *listener(); }

    std::vector<MdnsAdvertisement> advertised;
    int advertiseStops = 0;
    QStringList browsed;
    int browseStops = 0;
};

}  // namespace plovaxen::testing
