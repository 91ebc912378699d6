/*
 * Supplies the placeholder home view with its title, heading and body, read from the current
 * translations on each call; a language change emits textsChanged so that bindings read them
 * again.
 */
#include "ui/screens/home/PlaceholderHomeViewModel.h"

#include "i18n/Translations.h"

namespace plovaxen {

PlaceholderHomeViewModel::PlaceholderHomeViewModel(QObject* parent) : QObject(parent) {
    bindings_.onLanguageChange(this, &PlaceholderHomeViewModel::textsChanged);
}

QString PlaceholderHomeViewModel::title() const {
    return currentTranslations().productName();
}

QString PlaceholderHomeViewModel::heading() const {
    return currentTranslations().welcome().heading();
}

QString PlaceholderHomeViewModel::body() const {
    return currentTranslations().about().localNetwork();
}

}  // namespace plovaxen
