#pragma once

#include <QString>

#include <boost/describe/class.hpp>

namespace plovaxen {

// This instance's identity as the preferences store keeps it: the PKCS#1 RSAPrivateKey and the
// certificate as one-line base64 DER bodies, and the certificate's fingerprint.
struct StoredSecurityContext {
    QString privateKey;
    QString certificate;
    QString certificateHash;

    bool operator==(const StoredSecurityContext&) const = default;
};
BOOST_DESCRIBE_STRUCT(StoredSecurityContext, (), (privateKey, certificate, certificateHash))

// The readable form of the record. The private key is never part of it, so the text may go to
// logs and test output.
QString toText(const StoredSecurityContext& context);

}  // namespace plovaxen
