#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

namespace plovaxen {

// The extension of the path's last component: the text after its last dot, without the dot,
// in lower case; empty when that component has no dot. "Movie.MKV" gives "mkv".
QString fileExtensionOf(QStringView path);

// Whether a file with this extension may be listed and opened. `.desktop` files are launchers
// that run a command when opened, so they never qualify, whatever the user allows.
bool isMediaExtensionAllowed(const QString& extension, const QSet<QString>& allowedExtensions);

}  // namespace plovaxen
