/*
 * Advertises one service and browses for one service type through the Avahi daemon, passing
 * results to a listener. The wishes are kept in advertisement_ and browseType_, apart from the
 * Avahi objects that carry them out, so they outlive a lost daemon connection. reconcile() creates
 * or frees the client to match them. When the client reports that it runs, handleClientState()
 * starts registration and browsing, and the browser in turn starts a resolver for each instance
 * found. Objects made on a client must not be used once that client is freed, so their pointers
 * are cleared along with it.
 */
#include "net/mdns/AvahiMdnsBackend.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <QSet>

#include <algorithm>

namespace plovaxen {
namespace {

// After an error other than the daemon going away, the next connection waits a little, so
// a daemon that keeps failing does not keep the loop busy.
constexpr Millis kRetryAfterError(5000);

QString avahiError(int code) { return QString::fromUtf8(avahi_strerror(code)); }

// Null gives an empty string, as browser events that concern no single instance carry no name.
QString fromUtf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// The caller frees the list with avahi_string_list_free. An empty record gives null, which is
// Avahi's empty list.
AvahiStringList* toStringList(const MdnsTxtRecord& txt) {
    const QList<QByteArray> strings = txt.toStrings();
    AvahiStringList* list = nullptr;
    // Each addition goes in front, so the last entry goes first.
    for (auto it = strings.crbegin(); it != strings.crend(); ++it)
        list = avahi_string_list_add_arbitrary(list, reinterpret_cast<const uint8_t*>(it->constData()),
                                               size_t(it->size()));
    return list;
}

// Leaves the list to its owner. Prepending restores the order: strings a, b arrive as b, a, and
// putting b and then a in front gives a, b.
MdnsTxtRecord fromStringList(AvahiStringList* list) {
    QList<QByteArray> strings;
    // A received list holds the strings last first.
    for (AvahiStringList* item = list; item; item = avahi_string_list_get_next(item)) {
        // The size is passed along because a TXT string may contain zero bytes.
        strings.prepend(QByteArray(reinterpret_cast<const char*>(avahi_string_list_get_text(item)),
                                   qsizetype(avahi_string_list_get_size(item))));
    }
    return MdnsTxtRecord::fromStrings(strings);
}

}  // namespace

// Avahi is a C library and takes plain functions; each of these gets the backend back from the
// user data pointer and forwards to a member.
struct AvahiMdnsBackend::Callbacks {
    static AvahiMdnsBackend* backend(void* self) { return static_cast<AvahiMdnsBackend*>(self); }

    static void client(AvahiClient* client, AvahiClientState state, void* self) {
        backend(self)->handleClientState(client, state);
    }

    static void group(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) {
        backend(self)->handleGroupState(group, state);
    }

    static void browser(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                        AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                        AvahiLookupResultFlags, void* self) {
        // The key includes interface and protocol, so a service seen on two interfaces makes two
        // entries with the same name.
        backend(self)->handleBrowserEvent(browser, {interface, protocol, fromUtf8(name), fromUtf8(domain)}, event,
                                          type);
    }

    static void resolver(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char* name, const char*, const char*, const char*, const AvahiAddress* address,
                         uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* self) {
        if (event != AVAHI_RESOLVER_FOUND) {
            backend(self)->handleResolveFailure(resolver, fromUtf8(name));
            return;
        }
        MdnsResolvedService service{fromUtf8(name), port, fromStringList(txt), {}};
        // The address is an IPv4 one when present, as the resolvers are created asking for
        // AVAHI_PROTO_INET.
        if (address && address->proto == AVAHI_PROTO_INET) {
            char text[AVAHI_ADDRESS_STR_MAX];
            service.hostAddresses.append(QString::fromLatin1(avahi_address_snprint(text, sizeof text, address)));
        }
        backend(self)->handleResolved(resolver, service);
    }
};

AvahiMdnsBackend::AvahiMdnsBackend(Clock& clock) : clock_(clock) {}

AvahiMdnsBackend::~AvahiMdnsBackend() {
    reconcileTimer_.reset();
    // Frees the entry group, the browser and the resolvers with it.
    if (client_) avahi_client_free(client_);
}

void AvahiMdnsBackend::advertise(const MdnsAdvertisement& advertisement) {
    // registerService() leaves a group that has entries alone, so the old group must go before the
    // new advertisement can be registered.
    dropGroup();
    advertisement_ = advertisement;
    // Without a client, reconcile() makes one and registration follows when it runs. With a client
    // that is not running yet, registerService() returns at once and the running state calls it
    // again.
    if (!client_) {
        reconcile();
    } else {
        registerService();
    }
}

void AvahiMdnsBackend::stopAdvertising() {
    advertisement_.reset();
    dropGroup();
    // The client is not freed here but by the timer, so an advertise() or browse() that comes
    // before it still finds the client and keeps it.
    if (!wanted()) reconcileLater();
}

void AvahiMdnsBackend::browse(const QString& type) {
    // Asking for the type already browsed changes nothing: the instances found so far stay and are
    // not reported again.
    if (browseType_ == type) return;
    dropBrowser();
    browseType_ = type;
    if (!client_) {
        reconcile();
    } else {
        startBrowser();
    }
}

void AvahiMdnsBackend::stopBrowsing() {
    browseType_.reset();
    dropBrowser();
    if (!wanted()) reconcileLater();
}

// A failed client stays in client_ until reconcile() frees it, so the pointer alone does not show
// that it can be used.
bool AvahiMdnsBackend::clientRunning() const {
    return client_ && !clientFailed_ && avahi_client_get_state(client_) == AVAHI_CLIENT_S_RUNNING;
}

// Needs a client: the error is the last one recorded on client_.
QString AvahiMdnsBackend::clientError() const { return avahiError(avahi_client_errno(client_)); }

void AvahiMdnsBackend::reconcileLater(Millis delay) {
    reconcileTimer_ = clock_.callAfter(delay, [this] { reconcile(); });
}

// Brings the client in line with what is wanted: a failed or unneeded one is freed, a missing one
// is made. After a failure both happen in one call, first the release and then the new connection.
void AvahiMdnsBackend::reconcile() {
    if (client_ && (clientFailed_ || !wanted())) releaseClient();
    if (!wanted()) {
        // A later wish starts afresh, so an absent daemon is reported again then.
        unavailableReported_ = false;
        return;
    }
    if (client_) return;
    int error = 0;
    // The client reports its first state before avahi_client_new returns.
    creatingClient_ = true;
    // With AVAHI_CLIENT_NO_FAIL the client is created even while the daemon is not running, and
    // waits for it in the connecting state. creatingClient_ tells handleClientState() to accept a
    // client that client_ does not hold yet.
    AvahiClient* client = avahi_client_new(poll_.api(), AVAHI_CLIENT_NO_FAIL, Callbacks::client, this, &error);
    creatingClient_ = false;
    if (!client) {
        // No daemon connection can even be waited for (no system bus): try again later. A
        // first state may have been reported for the client that is gone now.
        client_ = nullptr;
        clientFailed_ = false;
        reportUnavailable(avahiError(error));
        reconcileLater(kRetryAfterError);
        return;
    }
    client_ = client;
}

void AvahiMdnsBackend::releaseClient() {
    // Everything made on the client goes with it.
    group_ = nullptr;
    // Only cleared, not freed one by one: avahi_client_free below frees them, and a second free
    // would corrupt memory.
    browser_ = nullptr;
    instances_.clear();
    avahi_client_free(client_);
    client_ = nullptr;
    clientFailed_ = false;
}

// Reports once per outage; the flag is cleared when the daemon runs again or nothing is wanted any
// more.
void AvahiMdnsBackend::reportUnavailable(const QString& reason) {
    if (unavailableReported_) return;
    unavailableReported_ = true;
    listener()->onDaemonUnavailable(reason);
}

void AvahiMdnsBackend::handleClientState(AvahiClient* client, int state) {
    // A first state reported from inside avahi_client_new needs client_ already, since
    // registerService() and startBrowser() work on it.
    if (!client_ && creatingClient_) client_ = client;
    if (client != client_) return;
    switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            if (unavailableReported_) {
                unavailableReported_ = false;
                listener()->onDaemonAvailable();
            }
            // Both calls do nothing if their work is already in place. After the daemon has
            // settled its host name, the group was reset and is filled again, while the browser
            // simply goes on.
            registerService();
            startBrowser();
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The daemon is settling its host name; the service goes up again once it runs.
            if (group_) avahi_entry_group_reset(group_);
            break;
        case AVAHI_CLIENT_CONNECTING:
            reportUnavailable(QStringLiteral("the Avahi daemon is not running"));
            break;
        case AVAHI_CLIENT_FAILURE: {
            const int error = avahi_client_errno(client);
            // Set before the listener hears anything: an advertise() or browse() from inside its
            // handlers then only stores the wish, and the new client carries it out.
            clientFailed_ = true;
            // The daemon's objects are gone; ours are freed with the client.
            group_ = nullptr;
            browser_ = nullptr;
            // Names are gathered in a set, so an instance seen on several interfaces is reported
            // lost once. The table is emptied before the listener is called.
            QSet<QString> seen;
            for (const auto& [instance, resolver] : instances_) seen.insert(instance.name);
            instances_.clear();
            reportUnavailable(avahiError(error));
            // What the daemon saw is no longer watched: report it lost; a new browse finds it again.
            for (const QString& name : seen) listener()->onServiceLost(name);
            // A lost connection is retried without delay, as the new client can wait for the
            // daemon; other errors wait 5000 ms. The failed client is freed in reconcile(), not
            // inside its own callback.
            reconcileLater(error == AVAHI_ERR_DISCONNECTED ? Millis(0) : kRetryAfterError);
            break;
        }
        default:
            break;
    }
}

// May be called at any time: it returns without effect when there is nothing to advertise, the
// client is not running or the group already has entries.
void AvahiMdnsBackend::registerService() {
    if (!advertisement_ || !clientRunning()) return;
    // Checked before the cast to uint16_t below, which would turn 65536 into 0.
    if (advertisement_->port < 1 || advertisement_->port > 65535) {
        failAdvertising(QStringLiteral("invalid port %1").arg(advertisement_->port));
        return;
    }
    if (!group_) {
        group_ = avahi_entry_group_new(client_, Callbacks::group, this);
        if (!group_) {
            failAdvertising(clientError());
            return;
        }
    } else if (!avahi_entry_group_is_empty(group_)) {
        return;
    }
    // Repeats with a new name until the daemon accepts one. If "Box" is taken locally, Avahi
    // proposes "Box #2", and the next round tries that.
    for (;;) {
        const QByteArray name = advertisement_->name.toUtf8();
        const QByteArray type = advertisement_->type.toUtf8();
        AvahiStringList* txt = toStringList(advertisement_->txt);
        int result = avahi_entry_group_add_service_strlst(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                          AvahiPublishFlags(0), name.constData(), type.constData(),
                                                          nullptr, nullptr, uint16_t(advertisement_->port), txt);
        // Freed whatever the result, since each round builds its own list.
        avahi_string_list_free(txt);
        if (result == AVAHI_ERR_COLLISION) {
            // A service of this daemon holds the name already.
            takeAlternativeName();
            // The listener has just been told of the collision and may have stopped the
            // advertising.
            if (!advertisement_) return;
            continue;
        }
        if (result >= 0) result = avahi_entry_group_commit(group_);
        // A daemon that went away reports it as a client failure, which sets everything up again.
        if (result == AVAHI_ERR_DISCONNECTED) return;
        if (result < 0) {
            failAdvertising(avahiError(result));
            return;
        }
        // The daemon has taken the commit, but the name is still being probed on the network;
        // handleGroupState() reports it as established or collided later.
        listener()->onAdvertised(advertisement_->name);
        return;
    }
}

void AvahiMdnsBackend::takeAlternativeName() {
    const QString taken = advertisement_->name;
    char* next = avahi_alternative_service_name(taken.toUtf8().constData());
    // The new name replaces the requested one in the stored advertisement, so a registration after
    // a reconnect starts from it.
    advertisement_->name = QString::fromUtf8(next);
    avahi_free(next);
    listener()->onAdvertiseNameCollision(taken, advertisement_->name);
}

// Freeing the group also withdraws the service it registered.
void AvahiMdnsBackend::dropGroup() {
    if (group_) avahi_entry_group_free(group_);
    group_ = nullptr;
}

void AvahiMdnsBackend::failAdvertising(const QString& error) {
    // The wish is dropped, so a daemon restart does not try it again. This comes before the
    // listener is told, so that an advertise() from its handler is kept, and wanted() is asked
    // only afterwards.
    advertisement_.reset();
    dropGroup();
    listener()->onAdvertiseFailed(error);
    if (!wanted()) reconcileLater();
}

void AvahiMdnsBackend::handleGroupState(AvahiEntryGroup* group, int state) {
    // Leaves out states of a group that is not the current one, and any reported before group_ has
    // been assigned.
    if (group != group_) return;
    switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            listener()->onAdvertiseEstablished(advertisement_->name);
            break;
        case AVAHI_ENTRY_GROUP_COLLISION:
            // A service elsewhere on the network holds the name.
            avahi_entry_group_reset(group_);
            // The reset above emptied the group, without which registerService() would return
            // early, and the new name must be in place before it runs.
            takeAlternativeName();
            registerService();
            break;
        case AVAHI_ENTRY_GROUP_FAILURE: {
            const int error = avahi_client_errno(client_);
            // A lost connection is not an advertising failure: the advertisement is kept and goes
            // up again on the next client.
            if (error == AVAHI_ERR_DISCONNECTED || !clientRunning()) return;
            failAdvertising(avahiError(error));
            break;
        }
        default:
            break;
    }
}

void AvahiMdnsBackend::startBrowser() {
    // At most one browser exists at a time, and none before the client runs; the running state
    // calls this again.
    if (!browseType_ || browser_ || !clientRunning()) return;
    browser_ =
        avahi_service_browser_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, browseType_->toUtf8().constData(),
                                  nullptr, AvahiLookupFlags(0), Callbacks::browser, this);
    if (!browser_) {
        // On a lost connection browseType_ stays set, so the next client starts the browser.
        if (avahi_client_errno(client_) != AVAHI_ERR_DISCONNECTED) failBrowsing(clientError());
        return;
    }
    listener()->onBrowsing();
}

// Drops all instances without telling the listener that they are lost. An entry's resolver is null
// if it could not be created or has failed.
void AvahiMdnsBackend::dropBrowser() {
    for (const auto& [instance, resolver] : instances_) {
        if (resolver) avahi_service_resolver_free(resolver);
    }
    instances_.clear();
    if (browser_) avahi_service_browser_free(browser_);
    browser_ = nullptr;
}

void AvahiMdnsBackend::failBrowsing(const QString& error) {
    // Cleared before the listener is told, so that its handler may call browse() again, even with
    // the same type.
    browseType_.reset();
    dropBrowser();
    listener()->onBrowseFailed(error);
    if (!wanted()) reconcileLater();
}

void AvahiMdnsBackend::handleBrowserEvent(AvahiServiceBrowser* browser, const InstanceKey& instance, int event,
                                          const char* type) {
    if (browser != browser_) return;
    switch (event) {
        case AVAHI_BROWSER_NEW: {
            // An instance already in the table keeps its resolver; replacing it would leave the
            // old one running with no entry pointing to it.
            if (instances_.count(instance)) return;
            AvahiServiceResolver* resolver = avahi_service_resolver_new(
                client_, instance.interface, instance.protocol, instance.name.toUtf8().constData(), type,
                instance.domain.toUtf8().constData(), AVAHI_PROTO_INET, AvahiLookupFlags(0), Callbacks::resolver, this);
            // Stored even when null, so that the instance still counts as seen and its removal is
            // reported.
            instances_[instance] = resolver;
            if (!resolver) listener()->onResolveFailed(instance.name, clientError());
            break;
        }
        case AVAHI_BROWSER_REMOVE: {
            const auto it = instances_.find(instance);
            if (it == instances_.end()) return;
            if (it->second) avahi_service_resolver_free(it->second);
            instances_.erase(it);
            // The listener knows services by name only. If "Box" is seen on two interfaces, the
            // first removal leaves one entry and stays silent, and the second reports it lost.
            const bool stillSeen = std::any_of(instances_.begin(), instances_.end(),
                                               [&](const auto& entry) { return entry.first.name == instance.name; });
            if (!stillSeen) listener()->onServiceLost(instance.name);
            break;
        }
        case AVAHI_BROWSER_FAILURE:
            if (avahi_client_errno(client_) == AVAHI_ERR_DISCONNECTED || !clientRunning()) return;
            failBrowsing(clientError());
            break;
        // Other events, such as the end of the first batch of results, need no action.
        default:
            break;
    }
}

// The resolver is kept after a result, so it can report again when the service changes. A resolver
// that is not in the table is ignored.
void AvahiMdnsBackend::handleResolved(AvahiServiceResolver* resolver, const MdnsResolvedService& service) {
    const auto it =
        std::find_if(instances_.begin(), instances_.end(), [&](const auto& entry) { return entry.second == resolver; });
    if (it != instances_.end()) listener()->onServiceResolved(service);
}

void AvahiMdnsBackend::handleResolveFailure(AvahiServiceResolver* resolver, const QString& name) {
    const auto it =
        std::find_if(instances_.begin(), instances_.end(), [&](const auto& entry) { return entry.second == resolver; });
    if (it == instances_.end()) return;
    // Read before the resolver is freed, as that call goes through the client too and may change
    // its last error.
    const int error = avahi_client_errno(client_);
    avahi_service_resolver_free(resolver);
    // The entry stays without a resolver: the service still counts as seen until the browser
    // removes it, and no new resolver is made for it before then.
    it->second = nullptr;
    if (error != AVAHI_ERR_DISCONNECTED) listener()->onResolveFailed(name, avahiError(error));
}

}  // namespace plovaxen
