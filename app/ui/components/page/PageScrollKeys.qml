import QtQuick

// The keys that scroll a page one reads (arrows, Page Up/Down, Home, End) for `view`, a Flickable
// that takes the keyboard's focus: hand its Keys.onPressed events to `handle`.
QtObject {
    required property Flickable view

    // A list view's content may begin above 0 (originY) once rows have gone from its front.
    function scrollBy(distance) {
        const top = view.originY;
        view.contentY = Math.max(top, Math.min(top + view.contentHeight - view.height, view.contentY + distance));
    }

    function handle(event) {
        const steps = {
            [Qt.Key_Up]: -40, [Qt.Key_Down]: 40,
            [Qt.Key_PageUp]: -view.height * 0.9, [Qt.Key_PageDown]: view.height * 0.9,
            [Qt.Key_Home]: -view.contentHeight, [Qt.Key_End]: view.contentHeight
        };
        if (steps[event.key] !== undefined) {
            scrollBy(steps[event.key]);
            event.accepted = true;
        }
    }
}
