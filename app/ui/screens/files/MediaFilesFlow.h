#pragma once

#include "net/protocol/WireRecords.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace plovaxen {

class Navigator;
class SettingsNotifier;
class SnackbarNotifier;

// Shows the file browser as a page over the window for the files a device listed (`deviceName`
// none for this machine) and gives the file the user tapped; none when the page was left without
// one.
QCoro::Task<std::optional<MediaFileDto>> chooseMediaFile(Navigator& navigator, SettingsNotifier& settings,
                                                         SnackbarNotifier* toasts, std::optional<QString> deviceName,
                                                         std::vector<MediaFileDto> files, bool truncated);

}  // namespace plovaxen
