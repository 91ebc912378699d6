#pragma once

#include "core/persistence/PersistenceService.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>

namespace plovaxen {

// The stored key pair and certificate are there but cannot serve as this instance's identity.
// The start-up ends and the file is left as it is: making a new identity would lose every
// pairing.
class UnusableIdentityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PersistenceLoadOptions {
    QString directory = PreferencesStore::defaultDirectory();
    // Makes a new key pair and certificate on the first start (required). The start-up hands
    // in one that runs on a worker thread, since RSA key generation takes noticeable time.
    std::function<QCoro::Task<StoredSecurityContext>()> generateSecurityContext;
    // Throws, with the reason, when a stored identity cannot serve: a certificate or key that
    // does not read, a key that is not the certificate's, a fingerprint that is not the
    // certificate's. The start-up hands in the TLS layer's check; without one a stored
    // identity is taken as it is.
    std::function<void(const StoredSecurityContext&)> checkSecurityContext;
    // The default device name; empty means the computer's host name.
    QString computerName;
};

// Opens and migrates the store, makes the key pair on the first start and names the device;
// returns once every write it made is stored. Only a file that is not JSON is kept aside, as
// "shared_preferences.json.corrupt-<UTC time>", and the first-start path follows. A file that
// cannot be read (PreferencesReadError) or a stored identity that cannot serve
// (UnusableIdentityError) ends the load before anything is written, so the file stays exactly
// as it was. A write that fails throws PreferencesWriteError. Applying the stored language is
// left to the start-up.
QCoro::Task<std::shared_ptr<PersistenceService>> loadPersistence(PersistenceLoadOptions options);

// The computer's host name, else "My Device".
QString defaultDeviceName(const QString& computerName);

}  // namespace plovaxen
