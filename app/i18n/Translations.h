#pragma once

#include "i18n/AppLocale.h"
#include "i18n/TranslationRegistry.h"
#include "i18n/TranslationTable.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace plovaxen {

// The application's one registry, created with the compiled-in text files on first use. It
// needs no window, so start-up may set the language before any interface exists.
TranslationRegistry& translationRegistry();

// The shortcuts below act on translationRegistry(); see TranslationRegistry for each.
const TranslationTable& currentTranslations();
AppLocale currentAppLocale();
QString languageDisplayName(AppLocale locale);
QCoro::Task<void> changeLocale(AppLocale locale, bool followSystem);
QCoro::Task<void> reloadTranslations(AppLocale locale);
QCoro::Task<void> setAppLocale(const QString& tag);
QCoro::Task<void> followSystemLocale();
QCoro::Task<void> reloadLocaleTable(AppLocale locale);
QCoro::Task<void> preloadAllTables();
void exportTranslationFile(AppLocale locale, const QString& destinationPath);
QString suggestedExportFileName(AppLocale locale);

}  // namespace plovaxen
