/*
 * Gives the application one shared translation registry and forwards the free functions to it, so
 * that callers need not pass a registry around. The forwarders add no checks of their own, and
 * what the registry returns comes back unchanged.
 */
#include "i18n/Translations.h"

namespace plovaxen {

TranslationRegistry& translationRegistry() {
    // Built on the first call, even if several threads arrive at once, then kept until the program
    // exits.
    static TranslationRegistry registry;
    return registry;
}

const TranslationTable& currentTranslations() {
    return translationRegistry().currentTranslations();
}

AppLocale currentAppLocale() {
    return translationRegistry().currentAppLocale();
}

QString languageDisplayName(AppLocale locale) {
    return translationRegistry().languageDisplayName(locale);
}

QCoro::Task<void> changeLocale(AppLocale locale, bool followSystem) {
    // Not a coroutine itself: the caller receives the registry's own task and awaits that.
    return translationRegistry().changeLocale(locale, followSystem);
}

QCoro::Task<void> reloadTranslations(AppLocale locale) {
    return translationRegistry().reloadTranslations(locale);
}

QCoro::Task<void> setAppLocale(const QString& tag) {
    return translationRegistry().setAppLocale(tag);
}

QCoro::Task<void> followSystemLocale() {
    return translationRegistry().followSystemLocale();
}

QCoro::Task<void> reloadLocaleTable(AppLocale locale) {
    return translationRegistry().reloadLocaleTable(locale);
}

QCoro::Task<void> preloadAllTables() {
    return translationRegistry().preloadAllTables();
}

void exportTranslationFile(AppLocale locale, const QString& destinationPath) {
    translationRegistry().exportTranslationFile(locale, destinationPath);
}

QString suggestedExportFileName(AppLocale locale) {
    return translationRegistry().suggestedExportFileName(locale);
}

}  // namespace plovaxen
