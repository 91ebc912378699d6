#pragma once

#include "i18n/AppLocale.h"
#include "i18n/TextFileReader.h"
#include "i18n/TranslationTexts.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>

#include <map>
#include <memory>

namespace plovaxen {

// Loads the texts of each language once. A language counts as loaded only once its file has
// been read and parsed; until then every caller for it awaits the one read in flight. A failed
// read or parse is reported to every waiting caller and leaves the language unloaded, so a
// later call reads it again.
class LocalePartLoader : public QObject {
public:
    explicit LocalePartLoader(TextFileReader reader, QObject* parent = nullptr);

    // Records texts that are available without reading (the built-in English ones).
    void insertLoaded(AppLocale locale, std::shared_ptr<const TranslationTexts> texts);

    // The texts of a loaded language; null while it is not loaded.
    std::shared_ptr<const TranslationTexts> loaded(AppLocale locale) const;

    // The texts of the language, reading them first when needed. Throws TranslationError.
    QCoro::Task<std::shared_ptr<const TranslationTexts>> load(AppLocale locale);

private:
    struct InFlight {
        QFuture<TextFileRead> future;
        quint64 ticket = 0;
    };

    void forgetRead(AppLocale locale, quint64 ticket);

    TextFileReader reader_;
    std::map<AppLocale, std::shared_ptr<const TranslationTexts>> loaded_;
    std::map<AppLocale, InFlight> inFlight_;
    quint64 lastTicket_ = 0;
};

}  // namespace plovaxen
