/*
 * Ends a view-model's bindings and makes the connection behind onLanguageChange().
 */
#include "ui/bridge/NotifierBindings.h"

#include "i18n/Translations.h"

namespace plovaxen {

void NotifierBindings::clear() {
    subscriptions_.clear();
    for (const auto& connection : connections_) QObject::disconnect(connection);
    connections_.clear();
}

QMetaObject::Connection NotifierBindings::connectLanguageChange(TranslationRegistry* registry, QObject* context,
                                                               std::function<void()> slot) {
    // A null registry means the application's own. With `context` as receiver, Qt also drops the
    // connection when that object is destroyed.
    return QObject::connect(registry ? registry : &translationRegistry(), &TranslationRegistry::localeChanged, context,
                            [slot = std::move(slot)] { slot(); });
}

}  // namespace plovaxen
