/*
 * Prepares the process up to a filled AppContainer: logging, stored settings, interface texts,
 * then the check for another running instance. Persistence is loaded early because that check
 * needs its port, identity and token. A null result means another instance has taken over, and the
 * caller then exits with code 0.
 */
#include "core/startup/StartUp.h"

#include "core/logging/Log.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/startup/CoreProviders.h"
#include "i18n/TranslationError.h"
#include "net/client/SingleInstance.h"
#include "net/security/SslIdentity.h"
#include "i18n/Translations.h"

namespace plovaxen {
namespace {

// The locales whose texts are loaded ahead, so the first switch to them is instant.
const QList<AppLocale>& preloadedLocales() {
    static const QList<AppLocale> locales = [] {
        // A locale in kAppLocales that is not named here is preloaded, so a newly supported one is
        // loaded ahead unless it is added to this list.
        const QList<AppLocale> loadedOnDemand{AppLocale::cs, AppLocale::de, AppLocale::en, AppLocale::es,
                                              AppLocale::fr, AppLocale::it, AppLocale::ru, AppLocale::sv};
        QList<AppLocale> result;
        for (const auto locale : kAppLocales)
            if (!loadedOnDemand.contains(locale)) result.append(locale);
        return result;
    }();
    return locales;
}

}  // namespace

QCoro::Task<std::unique_ptr<AppContainer>> runStartUp(QStringList arguments, StartUpOptions options) {
    LogRoot::setLevel(logLevelForArguments(arguments));
    // Being static, the listener is added once and kept until the process ends, even if this
    // function runs again.
    static const auto printer = LogRoot::addListener(printLogRecord);

    std::shared_ptr<PersistenceService> persistence = co_await loadPersistence(std::move(options.persistence));

    for (const auto locale : preloadedLocales()) {
        try {
            co_await reloadLocaleTable(locale);
        } catch (const TranslationError& error) {
            // Its texts are loaded again when the user picks the language.
            Logger("Init").fine(QStringLiteral("Texts of %1 not preloaded: %2").arg(localeTag(locale), QString::fromUtf8(error.what())));
        }
    }

    // Another instance on this machine shows itself instead, and this process ends quietly.
    const StoredSecurityContext identity = persistence->readSecurityContext();
    // Asked before the container exists, so a process that is about to end creates no services. It
    // also has to precede the move of persistence below.
    auto showRequest = askRunningInstanceToShow(persistence->port(),
                                                TlsIdentity{sslCertificate(identity), sslPrivateKey(identity)},
                                                persistence->showToken(), systemClock());
    if (co_await std::move(showRequest)) co_return std::unique_ptr<AppContainer>();

    auto container = std::make_unique<AppContainer>();
    // Injected first and therefore destroyed last, after the services that use it.
    container->inject<PersistenceProvider>(std::move(persistence));
    container->inject<DeviceRawInfoProvider>(std::make_shared<DeviceInfo>(readRawDeviceInfo()));
    container->inject<CommandLineArgsProvider>(std::make_shared<QStringList>(arguments));
    container->inject<DynamicColorProvider>(std::make_shared<std::optional<DynamicColors>>(readDynamicColors()));
    co_return container;
}

}  // namespace plovaxen
