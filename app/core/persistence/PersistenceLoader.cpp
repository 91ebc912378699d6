#include "core/persistence/PersistenceLoader.h"

#include "core/logging/Log.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>

#include <vector>

namespace plovaxen {
namespace {

using StoreWrites = std::vector<QFuture<QString>>;

// Moves a file that is not JSON out of the way, keeping it for the user instead of deleting it.
void setCorruptFileAside(const QString& path) {
    const QString aside =
        path + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    if (!QFile::rename(path, aside))
        throw PreferencesReadError(QStringLiteral("Cannot move %1, which is not JSON, aside").arg(path).toStdString());
    persistenceLog().warning(QStringLiteral("The settings file was not JSON and was kept as %1; starting with fresh settings").arg(aside));
}

// Only a file that is not JSON is set aside: one that cannot be read at all
// (PreferencesReadError) may hold this instance's identity and is left alone.
PreferencesStore openStore(const QString& directory) {
    try {
        return PreferencesStore::open(directory);
    } catch (const PreferencesOpenError& error) {
        persistenceLog().warning(QStringLiteral("Cannot open the settings"), QString::fromUtf8(error.what()));
        setCorruptFileAside(directory + QLatin1Char('/') + QLatin1String(PreferencesStore::kFileName));
        return PreferencesStore::open(directory);
    }
}

// The stored identity; none when a part of it is missing (a first start, or a part deleted,
// which makes a new one). Throws UnusableIdentityError for parts that are there but cannot serve.
std::optional<StoredSecurityContext> storedIdentity(const PreferencesStore& store,
                                                    const std::function<void(const StoredSecurityContext&)>& check) {
    bool complete = true;
    for (const QString& key : {prefkey::key, prefkey::cert, prefkey::fingerprint}) {
        if (!store.contains(key)) {
            complete = false;
        } else if (!store.readString(key)) {
            throw UnusableIdentityError(QStringLiteral("The stored identity cannot be read: \"%1\" in %2 is not a text. "
                                                       "The file is left as it is; mend or remove the key and start again")
                                            .arg(key, store.filePath())
                                            .toStdString());
        }
    }
    if (!complete) return std::nullopt;
    const StoredSecurityContext identity{*store.readString(prefkey::key), *store.readString(prefkey::cert),
                                         *store.readString(prefkey::fingerprint)};
    if (check) {
        try {
            check(identity);
        } catch (const std::exception& error) {
            throw UnusableIdentityError(QStringLiteral("The stored identity cannot be used: %1. The file %2 is left as "
                                                       "it is; restore it from a copy, or remove \"prefs.key\", "
                                                       "\"prefs.cert\" and \"prefs.fingerprint\" to make a new identity "
                                                       "(every paired device must then pair again)")
                                            .arg(QString::fromUtf8(error.what()), store.filePath())
                                            .toStdString());
        }
    }
    return identity;
}

// Returns whether the stored port was moved off the old default.
bool migrateSchema(PreferencesStore& store, StoreWrites& writes) {
    const auto version = store.readInt(prefkey::version);
    if (!version) {
        writes.push_back(store.writeInt(prefkey::version, kSchemaVersion));
        writes.push_back(store.writeInt(prefkey::primaryColor, qint64(kFirstStartPrimaryColor)));
        writes.push_back(store.writeBool(prefkey::welcomeCompleted, false));
        return false;
    }
    // An existing installation skips the welcome page.
    if (!store.contains(prefkey::welcomeCompleted)) writes.push_back(store.writeBool(prefkey::welcomeCompleted, true));
    if (*version >= kSchemaVersion) return false;
    bool moved = false;
    const auto storedPort = store.readInt(prefkey::port);
    if (!store.contains(prefkey::port) || storedPort == kLegacyPort) {
        writes.push_back(store.writeInt(prefkey::port, kDefaultPort));
        moved = true;
    }
    writes.push_back(store.writeInt(prefkey::version, kSchemaVersion));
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
    // Before any write: a file whose identity cannot serve stays exactly as it is.
    const bool hasIdentity = storedIdentity(store, options.checkSecurityContext).has_value();

    StoreWrites writes;
    const bool portMigrated = migrateSchema(store, writes);
    if (!hasIdentity) {
        const StoredSecurityContext context = co_await options.generateSecurityContext();
        writes.push_back(store.writeString(prefkey::key, context.privateKey));
        writes.push_back(store.writeString(prefkey::cert, context.certificate));
        writes.push_back(store.writeString(prefkey::fingerprint, context.certificateHash));
    }
    if (!store.contains(prefkey::alias)) {
        const QString computer = options.computerName.isEmpty() ? QSysInfo::machineHostName() : options.computerName;
        writes.push_back(store.writeString(prefkey::alias, defaultDeviceName(computer)));
    }
    for (QFuture<QString>& write : writes) {
        const QString failure = co_await write;
        if (!failure.isEmpty()) throw PreferencesWriteError(failure.toStdString());
    }
    co_return std::make_shared<PersistenceService>(std::move(store), portMigrated);
}

}  // namespace plovaxen
