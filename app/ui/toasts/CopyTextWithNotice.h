#pragma once

#include <QString>

namespace plovaxen {

class Navigator;
class SnackbarNotifier;

// Copies `text` to the clipboard as plain text; then, if the route `routeId` that offered the copy
// is still open, says "Copied to clipboard" and closes that route (and no other).
void copyTextWithNotice(const QString& text, SnackbarNotifier& snackbars, Navigator& navigator, int routeId);

// Copies `text` to the clipboard as plain text and says "Copied to clipboard", for copies that
// close nothing (a page's copy buttons).
void copyTextWithNotice(const QString& text, SnackbarNotifier& snackbars);

}  // namespace plovaxen
