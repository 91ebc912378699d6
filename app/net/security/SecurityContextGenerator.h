#pragma once

#include "core/identity/StoredSecurityContext.h"

#include <QFuture>
#include <QString>

namespace plovaxen {

// Makes a new identity: an RSA 2048 key pair (exponent 65537, from OpenSSL's secure random
// source), a signing request for the subject CN = productName with empty O, OU, L, ST and C,
// and from it a self-signed X.509 v3 certificate without extensions, serial 1, valid from now
// for 15330 days, signed sha256WithRSAEncryption.
// Blocks for a noticeable time; on the event loop use generateSecurityContextAsync.
// Throws SecurityContextError with OpenSSL's reasons when a step fails, e.g. when productName
// is empty or longer than the 64 characters a common name may hold.
StoredSecurityContext generateSecurityContext(const QString& productName = QStringLiteral("Plovaxen"));

// generateSecurityContext on a worker thread. A failure reaches the future's reader as the
// SecurityContextError itself.
QFuture<StoredSecurityContext> generateSecurityContextAsync(const QString& productName = QStringLiteral("Plovaxen"));

}  // namespace plovaxen
