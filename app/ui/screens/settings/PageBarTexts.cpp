/*
 * Reads the back label anew on each call and has QML ask again when the language changes.
 */
#include "ui/screens/settings/PageBarTexts.h"

#include "i18n/Translations.h"

namespace plovaxen {

PageBarTexts::PageBarTexts(QObject* parent) : QObject(parent) {
    bindings_.onLanguageChange(this, &PageBarTexts::changed);
}

QString PageBarTexts::back() const { return currentTranslations().navigation().back(); }

}  // namespace plovaxen
