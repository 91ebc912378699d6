#pragma once

#include "core/time/Clock.h"
#include "ui/theme/icons/IconId.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace plovaxen {
namespace snackbars {
Q_NAMESPACE
QML_NAMED_ELEMENT(Snackbar)

// How a toast looks: information (no icon, 4 s) or an error (error icon and colours, 6 s).
enum class SnackbarType { info, error };
Q_ENUM_NS(SnackbarType)

// Where it floats: most toasts at the bottom, command results of the remote control at the top.
enum class SnackbarPosition { top, bottom };
Q_ENUM_NS(SnackbarPosition)

}  // namespace snackbars

using snackbars::SnackbarPosition;
using snackbars::SnackbarType;

// One toast. Ids are unique within the process, so a late dismissal never removes a newer toast.
struct SnackbarEntry {
    int id = 0;
    SnackbarType type = SnackbarType::info;
    QString text;
    std::optional<IconId> icon;
    bool visible = true;
    Millis duration{4000};
    SnackbarPosition position = SnackbarPosition::bottom;

    bool operator==(const SnackbarEntry&) const = default;
};

}  // namespace plovaxen
