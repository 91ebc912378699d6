#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace plovaxen {

// The certificate and private key this instance presents to the peers it connects to.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey privateKey;
};

// TLS settings of every peer connection: presents the identity, trusts no certificate
// authority (peers are self-signed; the pin decides) and resumes no earlier session, so every
// new connection makes a full handshake that shows the peer's certificate.
QSslConfiguration peerTlsConfiguration(const TlsIdentity& identity);

}  // namespace plovaxen
