/*
 * Supplies the window's title, keeps the home page's model and passes command notices on as
 * snackbars. The constructor does all the wiring; after that, changes of language and of the
 * notices drive it through bindings_.
 */
#include "ui/screens/root/RootViewModel.h"

#include "core/notices/CommandNoticeListener.h"
#include "core/notices/CommandNoticeNotifier.h"
#include "i18n/Translations.h"
#include "ui/toasts/SnackbarNotifier.h"

namespace plovaxen {

RootViewModel::RootViewModel(CommandNoticeNotifier& notices, SnackbarNotifier& snackbars, Home home, QObject* parent)
    : QObject(parent), home_(std::move(home)) {
    // A model without a parent is adopted and so deleted with this object; one that has a parent
    // stays with it. The model may also be null.
    if (home_.model && !home_.model->parent()) home_.model->setParent(this);
    bindings_.onLanguageChange(this, &RootViewModel::titleChanged);
    // Holds the snackbar notifier by reference, so that must outlive this subscription.
    bindings_.listen(notices, [&snackbars](const auto& previous, const auto& next) {
        onCommandNotice(previous, next,
                        CommandNoticeHandlers{
                            .hasNavigator = [] { return true; },
                            // Nothing on this platform needs an accessibility permission.
                            .accessibilityNotPermitted = [] {},
                            .showToast =
                                [&snackbars](const QString& message, bool isError) {
                                    snackbars.showSnackbar(message, SnackbarPosition::bottom,
                                                           isError ? SnackbarType::error : SnackbarType::info);
                                },
                        });
    });
}

QString RootViewModel::title() const {
    return currentTranslations().productName();
}

}  // namespace plovaxen
