#pragma once

#include "core/time/Clock.h"
#include "net/mdns/AvahiQtPoll.h"
#include "net/mdns/MdnsBackend.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;

namespace plovaxen {

// The mDNS system as the Avahi daemon offers it, over avahi-client on the Qt event loop.
// The client is made when something is wanted and released when nothing is. While the
// daemon is missing or restarting the client waits for it (a failed connection is made
// again), and the advertisement and the browse are set up again when it is back.
class AvahiMdnsBackend final : public MdnsBackend {
public:
    explicit AvahiMdnsBackend(Clock& clock);
    ~AvahiMdnsBackend() override;

    void advertise(const MdnsAdvertisement& advertisement) override;
    void stopAdvertising() override;
    void browse(const QString& type) override;
    void stopBrowsing() override;

private:
    // One appearance of a service: on one interface, over one protocol, in one domain.
    struct InstanceKey {
        int interface;
        int protocol;
        QString name;
        QString domain;
        bool operator<(const InstanceKey& other) const {
            return std::tie(interface, protocol, name, domain) <
                   std::tie(other.interface, other.protocol, other.name, other.domain);
        }
    };

    struct Callbacks;  // Avahi's C callbacks, forwarding to the members below

    void handleClientState(AvahiClient* client, int state);
    void handleGroupState(AvahiEntryGroup* group, int state);
    void handleBrowserEvent(AvahiServiceBrowser* browser, const InstanceKey& instance, int event, const char* type);
    void handleResolved(AvahiServiceResolver* resolver, const MdnsResolvedService& service);
    void handleResolveFailure(AvahiServiceResolver* resolver, const QString& name);

    bool wanted() const { return advertisement_.has_value() || browseType_.has_value(); }
    bool clientRunning() const;
    QString clientError() const;

    // Brings the client in line with what is wanted, from the event loop (never inside an
    // Avahi callback, where the client must not be freed).
    void reconcileLater(Millis delay = Millis(0));
    void reconcile();
    void releaseClient();
    void reportUnavailable(const QString& reason);

    void registerService();
    void takeAlternativeName();
    void dropGroup();
    void failAdvertising(const QString& error);
    void startBrowser();
    void dropBrowser();
    void failBrowsing(const QString& error);

    Clock& clock_;
    AvahiQtPoll poll_;
    AvahiClient* client_ = nullptr;
    bool creatingClient_ = false;
    bool clientFailed_ = false;
    bool unavailableReported_ = false;
    AvahiEntryGroup* group_ = nullptr;
    AvahiServiceBrowser* browser_ = nullptr;
    std::optional<MdnsAdvertisement> advertisement_;  // its name follows collisions
    std::optional<QString> browseType_;
    std::map<InstanceKey, AvahiServiceResolver*> instances_;  // resolver none after it failed
    std::unique_ptr<ClockTimer> reconcileTimer_;
};

}  // namespace plovaxen
