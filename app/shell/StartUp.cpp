#include "shell/StartUp.h"

#include "core/logging/Log.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/platform/DynamicColors.h"
#include "core/providers/CoreProviders.h"
#include "i18n/TranslationError.h"
#include "i18n/Translations.h"
#include "net/client/SingleInstance.h"
#include "net/security/SecurityContextGenerator.h"
#include "net/security/SslIdentity.h"
#include "net/security/StoredIdentityCheck.h"
#include "shell/StoredLanguage.h"
#include "shell/wiring/ServiceWiring.h"

#include <QCoro/QCoroFuture>
#include <QNetworkProxyFactory>

namespace plovaxen {
namespace {

// The locales whose texts are loaded ahead, so the first switch to them is instant.
const QList<AppLocale>& preloadedLocales() {
    static const QList<AppLocale> locales = [] {
        const QList<AppLocale> loadedOnDemand{AppLocale::cs, AppLocale::de, AppLocale::en, AppLocale::es,
                                              AppLocale::fr, AppLocale::it, AppLocale::ru, AppLocale::sv};
        QList<AppLocale> result;
        for (const auto locale : kAppLocales)
            if (!loadedOnDemand.contains(locale)) result.append(locale);
        return result;
    }();
    return locales;
}

// The first start's identity, made on a worker: RSA key generation takes a noticeable time.
QCoro::Task<StoredSecurityContext> generateIdentityOnWorker() {
    co_return co_await generateSecurityContextAsync(currentTranslations().productName());
}

// Asks the instance on this machine's stored port to show its window; true when it did.
QCoro::Task<bool> askToShow(const PersistenceService& persistence) {
    const StoredSecurityContext identity = persistence.readSecurityContext();
    // Named, never a braced temporary inside co_await: g++ 12 destroys those twice.
    auto request = askRunningInstanceToShow(persistence.port(), TlsIdentity{sslCertificate(identity), sslPrivateKey(identity)},
                                            persistence.showToken(), systemClock());
    co_return co_await std::move(request);
}

// Another process of this user holds the lock: it is asked to show its window, with what its
// settings file holds, read without writing anything to it (the running instance owns it).
QCoro::Task<> showRunningInstance(QString settingsDirectory, std::optional<qint64> holder) {
    QString reason = QStringLiteral("it did not answer");
    try {
        const PersistenceService persistence(PreferencesStore::open(settingsDirectory), false);
        if (co_await askToShow(persistence)) co_return;
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    }
    const QString process = holder ? QStringLiteral(" (process %1)").arg(*holder) : QString();
    Logger("Init").warning(QStringLiteral("Plovaxen already runs%1 but could not be asked to show its window; "
                                          "open it from its tray icon")
                               .arg(process),
                           reason);
}

}  // namespace

QCoro::Task<std::unique_ptr<AppContainer>> runStartUp(QStringList arguments, StartUpOptions options) {
    LogRoot::setLevel(logLevelForArguments(arguments));
    static const auto printer = LogRoot::addListener(printLogRecord);
    // Peers are on the local network: no socket of this program (the server's, the multicast
    // ones, the clients') goes through a proxy, so the system's proxy settings are never asked
    // (which would start libproxy and a thread of its own).
    QNetworkProxyFactory::setUseSystemConfiguration(false);

    // Taken first, so that a second start never does the first start's work on the same store.
    auto lock = std::make_shared<InstanceLock>(InstanceLock::acquire(options.lockDirectory));
    if (lock->state() == InstanceLock::State::heldElsewhere) {
        co_await showRunningInstance(options.persistence.directory, lock->holder());
        co_return std::unique_ptr<AppContainer>();
    }
    if (lock->state() == InstanceLock::State::unavailable)
        Logger("Init").warning(QStringLiteral("Cannot make sure that Plovaxen runs only once"), lock->error());

    if (!options.persistence.generateSecurityContext)
        options.persistence.generateSecurityContext = generateIdentityOnWorker;
    if (!options.persistence.checkSecurityContext) options.persistence.checkSecurityContext = checkStoredIdentity;
    std::shared_ptr<PersistenceService> persistence;
    try {
        persistence = co_await loadPersistence(std::move(options.persistence));
    } catch (const std::exception& error) {
        throw std::runtime_error("Cannot open the settings: " + std::string(error.what()));
    }
    co_await applyStoredLanguage(persistence->localeTag());

    for (const auto locale : preloadedLocales()) {
        try {
            co_await reloadLocaleTable(locale);
        } catch (const TranslationError& error) {
            // Its texts are loaded again when the user picks the language.
            Logger("Init").fine(QStringLiteral("Texts of %1 not preloaded: %2").arg(localeTag(locale), QString::fromUtf8(error.what())));
        }
    }

    // Without the lock nobody can tell whether another instance runs: one answering on the
    // stored port shows itself instead, and this process ends quietly.
    if (lock->state() == InstanceLock::State::unavailable) {
        const bool shown = co_await askToShow(*persistence);
        if (shown) co_return std::unique_ptr<AppContainer>();
    }

    auto container = std::make_unique<AppContainer>();
    wireServices(*container);
    container->inject<PersistenceProvider>(std::move(persistence));
    container->inject<DeviceRawInfoProvider>(std::make_shared<DeviceInfo>(readRawDeviceInfo()));
    container->inject<CommandLineArgsProvider>(std::make_shared<QStringList>(arguments));
    container->inject<DynamicColorProvider>(std::make_shared<std::optional<DynamicColors>>(readDynamicColors()));
    container->inject<InstanceLockProvider>(std::move(lock));
    co_return container;
}

}  // namespace plovaxen
