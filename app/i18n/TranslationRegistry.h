#pragma once

#include "i18n/AppLocale.h"
#include "i18n/TextFileReader.h"
#include "i18n/TranslationTable.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

namespace plovaxen {

class LocalePartLoader;

// Holds the text table of every language loaded so far and the current language. English is
// read at construction and always there; any other language is loaded (asynchronously, once)
// before it becomes current, so that every text read after a switch comes from the new table.
// Everything runs on the thread that owns the registry.
class TranslationRegistry : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Where the language files ("<tag>.json") are; the application's are compiled in.
        QString textDirectory = QStringLiteral(":/i18n");
        // Reads a language's file without blocking; empty: read textDirectory on a worker.
        TextFileReader reader;
        // The system's preferred languages, most preferred first; empty: the platform's.
        std::function<QStringList()> systemLanguages;
    };

    // Throws TranslationError when the English texts cannot be read (a broken build).
    TranslationRegistry();
    explicit TranslationRegistry(Options options, QObject* parent = nullptr);
    ~TranslationRegistry() override;

    AppLocale currentAppLocale() const { return current_; }
    bool followsSystem() const { return followSystem_; }

    // The table of the current language, or English while that language has none.
    const TranslationTable& currentTranslations() const;

    // The table of a language; null while it is not loaded.
    const TranslationTable* table(AppLocale locale) const;

    // The language's name in its own language once its table is loaded, else its tag.
    QString languageDisplayName(AppLocale locale) const;

    // A new table of an already loaded language; throws TranslationError for one that is not.
    std::unique_ptr<TranslationTable> buildTranslationTable(AppLocale locale) const;

    // A new table of the language, loading its texts first when needed.
    QCoro::Task<std::unique_ptr<TranslationTable>> loadTranslationTable(AppLocale locale,
                                                                        QVariantMap overrides = {});

    // Makes sure the registry holds the language's table; concurrent calls share one load, and a
    // failed load (TranslationError) can be tried again.
    QCoro::Task<void> loadLocaleTable(AppLocale locale);

    // Builds the language's table once more (keeping its overrides) in place of the held one;
    // references to the held table stay valid and read the new one.
    QCoro::Task<void> reloadLocaleTable(AppLocale locale);

    // Loads every language's table in order, so that each can be listed under its own name. A
    // language that fails to load is logged and skipped.
    QCoro::Task<void> preloadAllTables();

    // Loads the language and then makes it current. When requests overlap, the newest one
    // decides: an older request that finishes later changes nothing. A failed load throws
    // TranslationError and leaves the current language as it was.
    QCoro::Task<void> changeLocale(AppLocale locale, bool followSystem);

    // A language chosen by the user.
    QCoro::Task<void> reloadTranslations(AppLocale locale);
    // A stored language tag; a tag without a table of its own gives English.
    QCoro::Task<void> setAppLocale(const QString& tag);
    // Follow the system's preferred languages from now on.
    QCoro::Task<void> followSystemLocale();
    // The platform reports new preferred languages; followed only while following the system.
    QCoro::Task<void> systemLanguagesChanged(const QStringList& preferredLanguages);

    // Copies a language's text file, byte for byte, to `destinationPath`, replacing what is
    // there. Throws TranslationError with the reason when reading or writing fails.
    void exportTranslationFile(AppLocale locale, const QString& destinationPath) const;

    // "<product name> (<tag>).json", the name the save dialog proposes for an export.
    QString suggestedExportFileName(AppLocale locale) const;

Q_SIGNALS:
    // The current language changed; texts read from now on are in the new language.
    void localeChanged(plovaxen::AppLocale locale);

private:
    void setCurrent(AppLocale locale);

    QString textDirectory_;
    std::function<QStringList()> systemLanguages_;
    LocalePartLoader* loader_;
    std::map<AppLocale, std::unique_ptr<TranslationTable>> tables_;
    AppLocale current_ = AppLocale::en;
    bool followSystem_ = false;
    quint64 lastChangeRequest_ = 0;
};

}  // namespace plovaxen
