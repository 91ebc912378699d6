/*
 * Derives the TLS settings for outgoing peer connections from Qt's default configuration.
 */
#include "net/http/client/TlsIdentity.h"

namespace plovaxen {

QSslConfiguration peerTlsConfiguration(const TlsIdentity& identity) {
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.privateKey);
    configuration.setCaCertificates({});
    // QueryPeer asks for the certificate but lets the handshake go on when it does not validate,
    // which a self-signed one cannot with the empty authority list above.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setSslOption(QSsl::SslOptionDisableSessionTickets, true);
    configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, true);
    configuration.setSslOption(QSsl::SslOptionDisableSessionSharing, true);
    return configuration;
}

}  // namespace plovaxen
