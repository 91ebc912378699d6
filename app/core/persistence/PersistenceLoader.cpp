#include "core/persistence/PersistenceLoader.h"

#include "core/logging/Log.h"
#include "i18n/TranslationError.h"
#include "i18n/Translations.h"
#include "net/security/SecurityContextGenerator.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>

namespace plovaxen {
namespace {

const Logger& log() {
    static const Logger logger("Persistence");
    return logger;
}

// Moves an unreadable file out of the way, keeping it for the user instead of deleting it.
void setCorruptFileAside(const QString& path) {
    const QString aside =
        path + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    if (!QFile::rename(path, aside))
        throw PreferencesOpenError(QStringLiteral("Cannot move the unreadable %1 aside").arg(path).toStdString());
    log().warning(QStringLiteral("The settings file was not readable and was kept as %1; starting with fresh settings").arg(aside));
}

PreferencesStore openStore(const QString& directory) {
    try {
        return PreferencesStore::open(directory);
    } catch (const PreferencesOpenError& error) {
        log().warning(QStringLiteral("Cannot open the settings"), QString::fromUtf8(error.what()));
        setCorruptFileAside(directory + QLatin1Char('/') + QLatin1String(PreferencesStore::kFileName));
        return PreferencesStore::open(directory);
    }
}

QCoro::Task<StoredSecurityContext> generateOnWorker() {
    co_return co_await generateSecurityContextAsync(currentTranslations().productName());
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
    PreferencesStore store = openStore(options.directory);

    // A language whose texts cannot be loaded leaves the interface in English; it is no
    // reason to stop the start.
    try {
        if (const auto tag = store.readString(prefkey::locale))
            co_await setAppLocale(*tag);
        else
            co_await followSystemLocale();
    } catch (const TranslationError& error) {
        log().warning(QStringLiteral("Cannot apply the stored language"), QString::fromUtf8(error.what()));
    }

    const bool portMigrated = migrateSchema(store);

    const bool hasSecurityContext = store.readString(prefkey::key) && store.readString(prefkey::cert) &&
                                    store.readString(prefkey::fingerprint);
    if (!hasSecurityContext) {
        const auto generate = options.generateSecurityContext ? options.generateSecurityContext : generateOnWorker;
        const StoredSecurityContext context = co_await generate();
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
