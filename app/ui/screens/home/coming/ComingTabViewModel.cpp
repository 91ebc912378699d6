/*
 * Remembers which tab it stands for and emits textsChanged when the language changes.
 */
#include "ui/screens/home/coming/ComingTabViewModel.h"

namespace plovaxen {

ComingTabViewModel::ComingTabViewModel(HomeTab tab, QObject* parent) : QObject(parent), tab_(tab) {
    bindings_.onLanguageChange(this, &ComingTabViewModel::textsChanged);
}

}  // namespace plovaxen
