/*
 * Makes changed copies of the server's state and renders it as text. The copies share the same
 * server object through its shared pointer, and the state they start from is left untouched, so a
 * change takes effect only when the copy is published.
 */
#include "net/server/ServerState.h"

#include "net/http/server/HttpsServer.h"
#include "net/http/server/RemoteAddress.h"

namespace plovaxen {

// Fingerprint and channel are set together, because they describe the same waiting request.
ServerState ServerState::withPendingPairing(QString fingerprint, std::shared_ptr<PairingAnswerChannel> channel) const {
    ServerState next = *this;
    next.pairFingerprint = std::move(fingerprint);
    next.pairResponseHandler = std::move(channel);
    return next;
}

// Only this copy's hold on the channel is released; the channel is not closed or answered here.
ServerState ServerState::withoutPendingPairing() const {
    ServerState next = *this;
    next.pairFingerprint.reset();
    next.pairResponseHandler.reset();
    return next;
}

QString toText(const ServerState& state) {
    // The null test comes first because the later ones use the pointer, and address and port are
    // asked only of a listening server.
    const QString server = !state.httpServer ? QStringLiteral("null")
                           : state.httpServer->isListening()
                               ? QStringLiteral("HttpsServer(%1:%2)")
                                     .arg(addressText(state.httpServer->address()))
                                     .arg(state.httpServer->port())
                               : QStringLiteral("HttpsServer(closed)");
    const QString channel = !state.pairResponseHandler            ? QStringLiteral("null")
                            : state.pairResponseHandler->isClosed() ? QStringLiteral("PairingAnswerChannel(closed)")
                                                                    : QStringLiteral("PairingAnswerChannel(open)");
    // Concatenated, not formatted: the alias is a user's text and may hold "%1".
    return QStringLiteral("ServerState(httpServer: ") + server + QStringLiteral(", alias: ") + state.alias +
           QStringLiteral(", port: ") + QString::number(state.port) + QStringLiteral(", pairFingerprint: ") +
           state.pairFingerprint.value_or(QStringLiteral("null")) + QStringLiteral(", pairResponseHandler: ") +
           channel + u')';
}

}  // namespace plovaxen
