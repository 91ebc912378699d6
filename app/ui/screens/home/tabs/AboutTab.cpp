// The about tab of the home page (see HomeTabs.h): the about page, embedded here and pushed on its
// own from the narrow navigation.
#include "core/providers/CoreProviders.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/navigation/ViewModelRoute.h"
#include "ui/screens/about/AboutViewModel.h"
#include "ui/screens/home/HomeTabSlot.h"
#include "ui/screens/home/tabs/HomeTabs.h"

namespace plovaxen {

HomeTabSlot* makeAboutTab(const HomeTabWiring& wiring) {
    AppContainer& container = wiring.container;
    SnackbarNotifier& snackbars = wiring.snackbars;
    // Used for the embedded page now and for every pushed page later. It holds the container and
    // the snackbars by reference, so both must outlive the slot; the navigator is a parameter
    // because each push brings its own.
    const auto makePage = [&container, &snackbars](Navigator& navigator, bool standalone) {
        return new AboutViewModel(container.read<AppVersionProvider>(), container.read<ClockProvider>(), navigator,
                                  snackbars, standalone);
    };
    return new HomeTabSlot({.tab = HomeTab::about,
                            .view = screenView(QStringLiteral("AboutPage")),
                            .model = makePage(wiring.navigator, false),
                            .pushStandalone =
                                [makePage](Navigator& navigator) {
                                    // Every push makes a new model with the stand-alone flag on,
                                    // so a pushed page never shares the embedded one's model. The
                                    // lambda keeps its own copy of makePage, which is local to
                                    // this function.
                                    openWithModel(navigator, Route::Kind::Page, screenView(QStringLiteral("AboutPage")),
                                                  makePage(navigator, true));
                                }},
                           wiring.owner);
}

}  // namespace plovaxen
