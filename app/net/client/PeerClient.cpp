/*
 * Sends info and hello requests to an address and turns a reply into a Device only if the identity
 * it claims holds up. Both requests end in deviceFromReply, which compares the claimed fingerprint
 * with the expected one, if any, and then with the connection's certificate; a standard exception
 * on the way becomes an empty result. The description of this instance is read from shared state
 * when it is needed, and pairing reuses both it and the certificate check. A shared alive flag
 * lets a suspended request notice that the client is gone.
 */
#include "net/client/PeerClient.h"

#include "core/logging/LogText.h"
#include "core/networklog/NetworkLogNotifier.h"
#include "core/records/RecordJson.h"
#include "net/client/PairedDevices.h"
#include "net/http/client/FingerprintCache.h"
#include "net/http/client/PeerHttpClient.h"
#include "net/http/client/PeerRequestFailure.h"
#include "net/http/client/PeerUrls.h"
#include "net/protocol/ApiRoute.h"
#include "net/protocol/PeerProtocol.h"
#include "net/protocol/WireMapping.h"

namespace plovaxen {

// The lambda captures the notifier itself through the reference parameter, so it stays valid after
// the constructor returns for as long as the notifier lives. The other objects passed by
// reference, including those inside `local`, must outlive the client too.
PeerClient::PeerClient(Clock& clock, PeerHttpClient& probeClient, FingerprintCache& cache,
                       NetworkLogNotifier& networkLog, QString ownFingerprint, DeviceInfo deviceInfo,
                       LocalInstance local)
    : probeClient_(probeClient),
      cache_(cache),
      networkLog_(networkLog),
      ownFingerprint_(std::move(ownFingerprint)),
      deviceInfo_(std::move(deviceInfo)),
      local_(local),
      lines_(clock, [&networkLog](const QString& summary) { networkLog.append(QStringLiteral("[TCP] ") + summary); }) {}

PeerClient::~PeerClient() { *alive_ = false; }

// A line the limiter does not admit is dropped here.
void PeerClient::log(const QString& ip, const QString& line) {
    if (lines_.admit(ip)) networkLog_.append(line);
}

QCoro::Task<std::optional<Device>> PeerClient::probeDevice(bool announce, QString ip, int port,
                                                           std::optional<QString> expectedFingerprint) {
    QueryParameters query{{QStringLiteral("deviceId"), ownFingerprint_}};
    if (announce) {
        query.append({QStringLiteral("announce"), QStringLiteral("true")});
        // While the server is stopped there is no port to name, so the announcement goes out
        // without one.
        if (const auto& server = local_.server.state())
            query.append({QStringLiteral("port"), QString::number(server->port)});
    }
    if (expectedFingerprint) cache_.expect(*expectedFingerprint, ip, port);
    auto request = PeerRequest::get(peerUrl(QString(apiRoutePath(ApiRoute::info)), ip, port, query));
    // An empty optional leaves the request unpinned; the certificate comparison in deviceFromReply
    // then still applies.
    request.pinnedFingerprint = expectedFingerprint;
    const CancelToken cancel;
    const auto alive = alive_;
    try {
        auto response = co_await probeClient_.send(std::move(request), cancel);
        if (!*alive) co_return std::nullopt;
        // Called inside the try block because decoding throws on a reply that is not a
        // RegisterDto.
        co_return deviceFromReply(response, ip, port, expectedFingerprint);
    } catch (const std::exception&) {
        // A probe only asks; who does not answer properly is simply not there.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Device>> PeerClient::hello(std::optional<QString> expectedFingerprint, QString ip,
                                                     int port) {
    if (expectedFingerprint) cache_.expect(*expectedFingerprint, ip, port);
    const QString endpoint = ip + QLatin1Char(':') + QString::number(port);
    log(ip, QStringLiteral("[TCP] Sending /HELLO to ") + endpoint);
    auto request = PeerRequest::post(peerUrl(QString(apiRoutePath(ApiRoute::hello)), ip, port));
    request.pinnedFingerprint = expectedFingerprint;
    if (expectedFingerprint) {
        request.json = toJson(ownRegisterDto(*expectedFingerprint));
    } else {
        // Whoever answers there: it is told the rights of the device its certificate proves it
        // to be, not those of a device that once had its address.
        request.jsonFor = [this, alive = alive_](const QString& presented) {
            // The callback may run after the client is gone, so the flag is tested before `this`
            // is used; an empty object then serves as the body.
            return *alive ? toJson(ownRegisterDto(presented)) : boost::json::value(boost::json::object());
        };
    }
    const CancelToken cancel;
    const auto alive = alive_;
    QString failure;
    try {
        auto response = co_await probeClient_.send(std::move(request), cancel);
        if (!*alive) co_return std::nullopt;
        co_return deviceFromReply(response, ip, port, expectedFingerprint);
    } catch (const PeerRequestFailure& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Reached only after an exception. A fingerprint mismatch returns from within the try block
    // and has its own log line.
    if (*alive) log(ip, QStringLiteral("[TCP] Failed /HELLO to ") + endpoint + QStringLiteral(": ") + escapeForLog(failure));
    co_return std::nullopt;
}

// Throws if the reply cannot be decoded, so callers need a handler. Letter case is ignored: with
// AB12 expected, a claim of ab12 goes on to the certificate check, while cd34 yields none.
std::optional<Device> PeerClient::deviceFromReply(const PeerResponse& response, const QString& ip, int port,
                                                  const std::optional<QString>& expectedFingerprint) {
    const auto dto = fromJson<RegisterDto>(response.json());
    if (expectedFingerprint && expectedFingerprint->toLower() != dto.fingerprint.toLower()) {
        log(ip, QStringLiteral("[TCP] Device fingerprint mismatch from %1: expected %2, got %3")
                .arg(ip, escapeForLog(*expectedFingerprint), escapeForLog(dto.fingerprint)));
        return std::nullopt;
    }
    // Past this check the presented fingerprint is not empty and differs from the claim at most in
    // letter case, which is what allows it to replace the claim below.
    if (!checkPresentedFingerprint(ip, dto.fingerprint, response.peerFingerprint)) return std::nullopt;
    auto device = deviceFromRegisterDto(dto, ip, port);
    // The same identity, in the canonical form every comparison and store uses.
    device.fingerprint = response.peerFingerprint;
    return device;
}

// The emptiness test comes first because a connection without a fingerprint would otherwise match
// an empty claim.
bool PeerClient::checkPresentedFingerprint(const QString& ip, const QString& claimed, const QString& presented) {
    if (!presented.isEmpty() && presented.toLower() == claimed.toLower()) return true;
    log(ip, QStringLiteral("[TCP] Certificate fingerprint mismatch from %1: expected DTO %2, observed TLS %3")
            .arg(ip, escapeForLog(claimed), presented.isEmpty() ? QStringLiteral("none") : presented));
    return false;
}

// Name and port come from the same source: with the server running on 5000 and the settings
// changed to 6000, the peer is told 5000. A stored entry with allowOpenFile false withholds that
// right alone.
RegisterDto PeerClient::ownRegisterDto(const QString& peerFingerprint) const {
    const auto& server = local_.server.state();
    const auto& settings = local_.settings.state();
    const auto entry = findPaired(local_.pairedDevices.state(), peerFingerprint);
    return RegisterDto{
        .alias = server ? server->alias : settings.deviceName,
        .deviceModel = deviceInfo_.deviceModel,
        .deviceType = deviceInfo_.deviceType,
        .fingerprint = ownFingerprint_,
        .port = server ? server->port : settings.port,
        .version = QString(kProtocolVersion),
        .allowPlayback = !entry || entry->allowPlayback,
        .allowVolume = !entry || entry->allowVolume,
        .allowOpenUrl = !entry || entry->allowOpenUrl,
        .allowOpenFile = !entry || entry->allowOpenFile,
        .allowFullScreen = !entry || entry->allowFullScreen,
    };
}

}  // namespace plovaxen
