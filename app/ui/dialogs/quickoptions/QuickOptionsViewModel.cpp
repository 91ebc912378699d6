/*
 * Puts one boolean setting behind a sheet. Reads go straight to the settings state, so the model
 * keeps no copy that could go stale; a press goes through the guarded intent to the notifier's
 * toggle, and the change comes back through the binding as saveHistoryChanged.
 */
#include "ui/dialogs/quickoptions/QuickOptionsViewModel.h"

#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/navigation/ViewModelRoute.h"

namespace plovaxen {

QuickOptionsViewModel::QuickOptionsViewModel(SettingsNotifier& settings, SnackbarNotifier& snackbars, QObject* parent)
    : QObject(parent), settings_(settings), intents_(QStringLiteral("Settings"), &snackbars) {
    bindings_.onChange(settings_, &SettingsState::saveHistory, this, &QuickOptionsViewModel::saveHistoryChanged);
    bindings_.onLanguageChange(this, &QuickOptionsViewModel::textsChanged);
}

QString QuickOptionsViewModel::title() const { return currentTranslations().settings().quickOptions(); }
QString QuickOptionsViewModel::saveHistoryText() const { return currentTranslations().settings().saveToHistory(); }
bool QuickOptionsViewModel::saveHistory() const { return settings_.state().saveHistory; }

void QuickOptionsViewModel::flipSaveHistory() {
    // Names the field to flip instead of passing a new value, so a value read before an earlier
    // press was stored is not written back.
    intents_.run(QStringLiteral("Switching the history"), [this] { return settings_.toggle(&SettingsState::saveHistory); });
}

void showQuickOptions(Navigator& navigator, SettingsNotifier& settings, SnackbarNotifier& snackbars) {
    openWithModel(navigator, Route::Kind::Sheet, screenView(QStringLiteral("QuickOptionsSheet")),
                  new QuickOptionsViewModel(settings, snackbars));
}

}  // namespace plovaxen
