#pragma once

#include "ui/media/MediaFileChoice.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

class Navigator;
class SettingsNotifier;
class SnackbarNotifier;

// Shows the file browser (MediaFilesPage) as a page and gives the file chosen there; none when
// the page was left without one.
QCoro::Task<std::optional<ChosenMediaFile>> openMediaFilesPage(Navigator& navigator, SettingsNotifier& settings,
                                                               SnackbarNotifier& snackbars, MediaFileBrowse browse);

}  // namespace plovaxen
