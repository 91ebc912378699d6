/*
 * Passes the registry's locale change on as the one signal that makes the text properties re-read.
 */
#include "ui/bridge/CurrentTexts.h"

#include "i18n/TranslationRegistry.h"
#include "ui/InterfaceServices.h"

namespace plovaxen {

CurrentTexts::CurrentTexts(TranslationRegistry& registry, QObject* parent) : QObject(parent), registry_(registry) {
    connect(&registry_, &TranslationRegistry::localeChanged, this, &CurrentTexts::changed);
}

CurrentTexts* CurrentTexts::create(QQmlEngine* engine, QJSEngine*) {
    return interfaceService(engine, &InterfaceServices::texts);
}

const TranslationTable& CurrentTexts::table() const {
    // No table is kept, so each read follows the registry's current language.
    return registry_.currentTranslations();
}

}  // namespace plovaxen
