#pragma once

#include "core/persistence/PersistenceService.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace plovaxen {

struct PersistenceLoadOptions {
    QString directory = PreferencesStore::defaultDirectory();
    // Makes a new key pair and certificate on the first start (required). The start-up hands
    // in one that runs on a worker thread, since RSA key generation takes noticeable time.
    std::function<QCoro::Task<StoredSecurityContext>()> generateSecurityContext;
    // The default device name; empty means the computer's host name.
    QString computerName;
};

// Opens and migrates the store, makes the key pair on the first start and names the device. A
// file that is not valid JSON is kept aside as "shared_preferences.json.corrupt-<UTC time>" and
// the first-start path follows. Applying the stored language is left to the start-up.
QCoro::Task<std::shared_ptr<PersistenceService>> loadPersistence(PersistenceLoadOptions options);

// The computer's host name, else "My Device".
QString defaultDeviceName(const QString& computerName);

}  // namespace plovaxen
