/*
 * Runs the file browser as a page and reduces the user's choice to an id and a name. The view
 * model takes over the file list, and after the page has closed it is asked which file the
 * returned id belongs to.
 */
#include "ui/screens/files/OpenMediaFilesPage.h"

#include "ui/navigation/ModelRoute.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/files/MediaFilesViewModel.h"

#include <QPointer>

namespace plovaxen {

QCoro::Task<std::optional<ChosenMediaFile>> openMediaFilesPage(Navigator& navigator, SettingsNotifier& settings,
                                                               SnackbarNotifier& snackbars, MediaFileBrowse browse) {
    auto* model = new MediaFilesViewModel(std::move(browse.deviceName), std::move(browse.files), browse.truncated,
                                          settings, &snackbars);
    ModelRoute page = openModelRoute(navigator, Route::Kind::Page, screenView(QStringLiteral("MediaFilesPage")), model);
    // The page closes with the chosen file's id; the route keeps the model until it has gone.
    QPointer<MediaFilesViewModel> files(model);
    const std::optional<QVariant> chosen = co_await page.result;
    // Either the page closed without a result or the model was destroyed during the wait; both
    // count as no choice.
    if (!chosen || !files) co_return std::nullopt;
    const std::optional<MediaFileDto> file = files->fileById(chosen->toString());
    // An id that matches none of the listed files also ends as no choice.
    if (!file) co_return std::nullopt;
    co_return ChosenMediaFile{.id = file->id, .name = file->name};
}

}  // namespace plovaxen
