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
#include "shell/StoredLanguage.h"
#include "shell/wiring/ServiceWiring.h"

#include <QCoro/QCoroFuture>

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

}  // namespace

QCoro::Task<std::unique_ptr<AppContainer>> runStartUp(QStringList arguments, StartUpOptions options) {
    LogRoot::setLevel(logLevelForArguments(arguments));
    static const auto printer = LogRoot::addListener(printLogRecord);

    if (!options.persistence.generateSecurityContext)
        options.persistence.generateSecurityContext = generateIdentityOnWorker;
    std::shared_ptr<PersistenceService> persistence = co_await loadPersistence(std::move(options.persistence));
    co_await applyStoredLanguage(persistence->localeTag());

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
    auto showRequest = askRunningInstanceToShow(persistence->port(),
                                                TlsIdentity{sslCertificate(identity), sslPrivateKey(identity)},
                                                persistence->showToken(), systemClock());
    if (co_await std::move(showRequest)) co_return std::unique_ptr<AppContainer>();

    auto container = std::make_unique<AppContainer>();
    wireServices(*container);
    container->inject<PersistenceProvider>(std::move(persistence));
    container->inject<DeviceRawInfoProvider>(std::make_shared<DeviceInfo>(readRawDeviceInfo()));
    container->inject<CommandLineArgsProvider>(std::make_shared<QStringList>(arguments));
    container->inject<DynamicColorProvider>(std::make_shared<std::optional<DynamicColors>>(readDynamicColors()));
    co_return container;
}

}  // namespace plovaxen
