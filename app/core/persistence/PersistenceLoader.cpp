#include "core/persistence/PersistenceLoader.h"

#include "core/logging/Log.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>

namespace plovaxen {
namespace {

// Moves an unreadable file out of the way, keeping it for the user instead of deleting it.
void setCorruptFileAside(const QString& path) {
    const QString aside =
        path + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    if (!QFile::rename(path, aside))
        throw PreferencesOpenError(QStringLiteral("Cannot move the unreadable %1 aside").arg(path).toStdString());
    persistenceLog().warning(QStringLiteral("The settings file was not readable and was kept as %1; starting with fresh settings").arg(aside));
}

PreferencesStore openStore(const QString& directory) {
    try {
        return PreferencesStore::open(directory);
    } catch (const PreferencesOpenError& error) {
        persistenceLog().warning(QStringLiteral("Cannot open the settings"), QString::fromUtf8(error.what()));
        setCorruptFileAside(directory + QLatin1Char('/') + QLatin1String(PreferencesStore::kFileName));
        return PreferencesStore::open(directory);
    }
}

// Returns whether the stored port was moved off the old default.
bool migrateSchema(PreferencesStore& store) {
    const auto version = store.readInt(prefkey::version);
    if (!version) {
        store.writeInt(prefkey::version, kSchemaVersion);
        store.writeInt(prefkey::primaryColor, qint64(kFirstStartPrimaryColor));
        store.writeBool(prefkey::welcomeCompleted, false);
        return false;
    }
    // An existing installation skips the welcome page.
    if (!store.contains(prefkey::welcomeCompleted)) store.writeBool(prefkey::welcomeCompleted, true);
    if (*version >= kSchemaVersion) return false;
    bool moved = false;
    const auto storedPort = store.readInt(prefkey::port);
    if (!store.contains(prefkey::port) || storedPort == kLegacyPort) {
        store.writeInt(prefkey::port, kDefaultPort);
        moved = true;
    }
    store.writeInt(prefkey::version, kSchemaVersion);
    return moved;
}

}  // namespace

QString defaultDeviceName(const QString& computerName) {
    return computerName.trimmed().isEmpty() ? kFallbackDeviceName : computerName.trimmed();
}

QCoro::Task<std::shared_ptr<PersistenceService>> loadPersistence(PersistenceLoadOptions options) {
    if (!options.generateSecurityContext)
        throw std::invalid_argument("Loading the settings needs a key generator for the first start");
    PreferencesStore store = openStore(options.directory);
    const bool portMigrated = migrateSchema(store);

    const bool hasSecurityContext = store.readString(prefkey::key) && store.readString(prefkey::cert) &&
                                    store.readString(prefkey::fingerprint);
    if (!hasSecurityContext) {
        const StoredSecurityContext context = co_await options.generateSecurityContext();
        store.writeString(prefkey::key, context.privateKey);
        store.writeString(prefkey::cert, context.certificate);
        store.writeString(prefkey::fingerprint, context.certificateHash);
    }

    if (!store.contains(prefkey::alias)) {
        const QString computer = options.computerName.isEmpty() ? QSysInfo::machineHostName() : options.computerName;
        store.writeString(prefkey::alias, defaultDeviceName(computer));
    }
    co_return std::make_shared<PersistenceService>(std::move(store), portMigrated);
}

}  // namespace plovaxen
