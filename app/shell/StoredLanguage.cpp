#include "shell/StoredLanguage.h"

#include "core/logging/Log.h"
#include "i18n/TranslationError.h"
#include "i18n/Translations.h"

namespace plovaxen {

QCoro::Task<> applyStoredLanguage(std::optional<QString> tag) {
    try {
        if (tag)
            co_await setAppLocale(*tag);
        else
            co_await followSystemLocale();
    } catch (const TranslationError& error) {
        // Logged where the settings are read, as users look for it there.
        Logger("Persistence").warning(QStringLiteral("Cannot apply the stored language"), QString::fromUtf8(error.what()));
    }
}

}  // namespace plovaxen
