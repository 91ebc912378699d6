import QtQuick
import Plovaxen.Components

// The application's keys around everything below the root: Escape (and the Back key) close the
// navigator's top route as its back action does; on the home view they do nothing. Keys a
// control or popup uses itself (a menu's Escape) never get here.
FocusScope {
    focus: true

    Keys.onEscapePressed: event => event.accepted = Navigator.back()
    Keys.onBackPressed: event => event.accepted = Navigator.back()
}
