/*
 * Opens the file browser on a given list of files, waits until its page closes, and turns the id
 * it closed with back into the file's record by asking the page's view model.
 */
#include "ui/screens/files/MediaFilesFlow.h"

#include "ui/navigation/ModelRoute.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/files/MediaFilesViewModel.h"

#include <QPointer>

namespace plovaxen {

QCoro::Task<std::optional<MediaFileDto>> chooseMediaFile(Navigator& navigator, SettingsNotifier& settings,
                                                         SnackbarNotifier* toasts, std::optional<QString> deviceName,
                                                         std::vector<MediaFileDto> files, bool truncated) {
    QPointer model(new MediaFilesViewModel(std::move(deviceName), std::move(files), truncated, settings, toasts));
    ModelRoute route = openModelRoute(navigator, Route::Kind::Page, screenView(QStringLiteral("MediaFilesPage")), model);
    // The page closes with the chosen file's id.
    const std::optional<QVariant> chosen = co_await route.result;
    // The model can be destroyed while the coroutine is suspended; the QPointer is null then, and
    // the result is none instead of a read of a deleted object.
    if (!chosen || !model) co_return std::nullopt;
    co_return model->fileById(chosen->toString());
}

}  // namespace plovaxen
