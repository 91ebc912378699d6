/*
 * Keeps one table per loaded language and switches the current one. The language requests all go
 * through changeLocale, which loads the table, checks that it is still the newest request, and
 * only then updates the state and emits the signal. Texts come from the loader, which caches them,
 * and the registry builds its tables from those. The coroutines that touch members after a wait
 * check a guard first, because the registry may be destroyed meanwhile.
 */
#include "i18n/TranslationRegistry.h"

#include "core/logging/Log.h"
#include "i18n/LocalePartLoader.h"
#include "i18n/TranslationError.h"

#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>

namespace plovaxen {

namespace {

std::shared_ptr<const TranslationTexts> readEnglishTexts(const QString& directory) {
    const TextFileRead read = readTextFile(directory, AppLocale::en);
    if (!read.error.isEmpty()) {
        throw TranslationError(read.error);
    }
    return TranslationTexts::parse(read.bytes, textFilePath(directory, AppLocale::en));
}

TranslationError shutDownError(AppLocale locale) {
    return TranslationError(QStringLiteral("The translations were shut down while loading locale %1")
                                .arg(localeTag(locale)));
}

}  // namespace

TranslationRegistry::TranslationRegistry()
    : TranslationRegistry(Options{}) {}

TranslationRegistry::TranslationRegistry(Options options, QObject* parent)
    : QObject(parent)
    , textDirectory_(options.textDirectory)
    , systemLanguages_(options.systemLanguages
                           ? std::move(options.systemLanguages)
                           : [] { return QLocale::system().uiLanguages(); })
    , loader_(new LocalePartLoader(options.reader ? std::move(options.reader)
                                                  : textFileReaderFor(options.textDirectory),
                                   this)) {
    // The texts must be in the loader before the next line, since buildTranslationTable throws for
    // a language that is not loaded. It also means that load() never reads English again.
    loader_->insertLoaded(AppLocale::en, readEnglishTexts(textDirectory_));
    tables_[AppLocale::en] = buildTranslationTable(AppLocale::en);
}

TranslationRegistry::~TranslationRegistry() = default;

const TranslationTable& TranslationRegistry::currentTranslations() const {
    const TranslationTable* current = table(current_);
    // The English table is stored by the constructor and not removed afterwards, so at() finds it.
    return current ? *current : *tables_.at(AppLocale::en);
}

const TranslationTable* TranslationRegistry::table(AppLocale locale) const {
    const auto found = tables_.find(locale);
    return found == tables_.end() ? nullptr : found->second.get();
}

QString TranslationRegistry::languageDisplayName(AppLocale locale) const {
    const TranslationTable* loaded = table(locale);
    return loaded ? loaded->languageName() : localeTag(locale);
}

std::unique_ptr<TranslationTable> TranslationRegistry::buildTranslationTable(AppLocale locale) const {
    auto texts = loader_->loaded(locale);
    if (!texts) {
        throw TranslationError(QStringLiteral("The texts for locale %1 are not loaded yet")
                                   .arg(localeTag(locale)));
    }
    return std::make_unique<TranslationTable>(locale, std::move(texts));
}

QCoro::Task<std::unique_ptr<TranslationTable>> TranslationRegistry::loadTranslationTable(
    AppLocale locale, QVariantMap overrides) {
    // After this wait only the coroutine's own parameters are used, so no guard is needed.
    auto texts = co_await loader_->load(locale);
    co_return std::make_unique<TranslationTable>(locale, std::move(texts), std::move(overrides));
}

QCoro::Task<void> TranslationRegistry::loadLocaleTable(AppLocale locale) {
    if (table(locale)) {
        co_return;
    }
    QPointer<TranslationRegistry> guard(this);
    auto texts = co_await loader_->load(locale);
    if (!guard) {
        throw shutDownError(locale);
    }
    // Callers that shared the load all resume here; the first one stores the table.
    if (!table(locale)) {
        tables_[locale] = std::make_unique<TranslationTable>(locale, std::move(texts));
    }
}

QCoro::Task<void> TranslationRegistry::reloadLocaleTable(AppLocale locale) {
    QPointer<TranslationRegistry> guard(this);
    // The table must exist before its overrides can be read below; for a language not yet held
    // this loads it first.
    co_await loadLocaleTable(locale);
    if (!guard) {
        throw shutDownError(locale);
    }
    // The loader returns the texts it already has, so the file is not read again. The new content
    // is then moved into the existing table object rather than replacing the pointer, which keeps
    // references to it valid.
    auto fresh = co_await loadTranslationTable(locale, tables_.at(locale)->meta().overrides);
    if (!guard) {
        throw shutDownError(locale);
    }
    *tables_.at(locale) = std::move(*fresh);
}

QCoro::Task<void> TranslationRegistry::preloadAllTables() {
    QPointer<TranslationRegistry> guard(this);
    for (AppLocale locale : kAppLocales) {
        try {
            // Languages are loaded one after another, each wait ending before the next load
            // starts.
            co_await loadLocaleTable(locale);
        } catch (const TranslationError& error) {
            Logger("Translations").warning(
                QStringLiteral("Could not load the texts for locale %1").arg(localeTag(locale)),
                error.message());
        }
        // A registry destroyed during the load also shows up as a TranslationError and is logged
        // above, so the guard is checked after success and failure alike.
        if (!guard) {
            co_return;
        }
    }
}

QCoro::Task<void> TranslationRegistry::changeLocale(AppLocale locale, bool followSystem) {
    // The number is taken before the wait. If ja is request 1 and de request 2, and de finishes
    // first, ja later finds 2 instead of 1 and returns; its table stays loaded all the same. A
    // newest request that fails still counts, so an older one does not take effect in its place.
    const quint64 request = ++lastChangeRequest_;
    QPointer<TranslationRegistry> guard(this);
    co_await loadLocaleTable(locale);
    if (!guard || request != lastChangeRequest_) {
        co_return;
    }
    // Set before the signal, so that a slot for localeChanged already reads the new
    // followsSystem() value.
    followSystem_ = followSystem;
    setCurrent(locale);
}

QCoro::Task<void> TranslationRegistry::reloadTranslations(AppLocale locale) {
    // Passing false also ends following the system, even when the language stays the same.
    return changeLocale(locale, false);
}

QCoro::Task<void> TranslationRegistry::setAppLocale(const QString& tag) {
    // The tag is parsed before the coroutine starts, so the caller's string need not outlive this
    // call.
    return changeLocale(parseLocaleTag(tag), false);
}

QCoro::Task<void> TranslationRegistry::followSystemLocale() {
    return changeLocale(pickSystemLocale(systemLanguages_()), true);
}

QCoro::Task<void> TranslationRegistry::systemLanguagesChanged(const QStringList& preferredLanguages) {
    // After an explicit choice followSystem_ is false, and system changes leave the language
    // alone.
    if (followSystem_) {
        co_await changeLocale(pickSystemLocale(preferredLanguages), true);
    }
}

void TranslationRegistry::exportTranslationFile(AppLocale locale, const QString& destinationPath) const {
    // This reads the file directly on the calling thread, not through the loader, which keeps
    // parsed texts rather than the original bytes.
    const TextFileRead source = readTextFile(textDirectory_, locale);
    if (!source.error.isEmpty()) {
        throw TranslationError(source.error);
    }
    // QSaveFile writes to a temporary file and replaces the destination on commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile target(destinationPath);
    if (!target.open(QIODevice::WriteOnly) || target.write(source.bytes) != source.bytes.size() ||
        !target.commit()) {
        throw TranslationError(QStringLiteral("Cannot write %1: %2").arg(destinationPath, target.errorString()));
    }
}

QString TranslationRegistry::suggestedExportFileName(AppLocale locale) const {
    // The product name is in the current language while the tag is that of the exported one, so
    // the two may differ.
    return QStringLiteral("%1 (%2).json").arg(currentTranslations().productName(), localeTag(locale));
}

void TranslationRegistry::setCurrent(AppLocale locale) {
    if (locale == current_) {
        return;
    }
    // Assigned before the signal, so slots that call currentTranslations() get the new table.
    current_ = locale;
    Q_EMIT localeChanged(locale);
}

}  // namespace plovaxen
