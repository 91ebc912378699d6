import QtQuick
import QtQuick.Templates as T
import Plovaxen.Components

// The interface language as a drop-down labelled "Language": every language under its own name
// (its tag until its texts are loaded) after its badge. The picker never changes itself: choosing
// a language emits chosen() with its tag, and the owner sets `value`.
//
//   value            the chosen language's tag ("de", "zh-Hans"); empty while the language
//                    follows the system, which shows the current language as a faint hint
//   labelBackground  the colour behind the field, under its floating label
//   chosen(tag, index)  a language was picked (also when it is the one shown); index is its
//                       place in the order of AppLocale
T.ComboBox {
    id: picker

    property string value
    property color labelBackground: Theme.colors.surface

    signal chosen(string tag, int index)

    readonly property var shownLanguage: choices.shown
    readonly property real labelWidth: choices.labelWidth(width)

    model: choices.languages
    textRole: "name"
    valueRole: "tag"
    currentIndex: choices.valueIndex
    implicitWidth: 280
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
    // The arrow's side is the end: the left in right-to-left layouts.
    leftPadding: mirrored ? 8 + 24 + 8 : 12
    rightPadding: mirrored ? 12 : 8 + 24 + 8
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: choices.label
    Accessible.description: shownLanguage.name

    onActivated: index => {
        picker.chosen(picker.valueAt(index), index);
        // Picking replaced the binding to the owner's value; the owner decides.
        picker.currentIndex = Qt.binding(() => choices.valueIndex);
    }
    // Enter opens the list as Space does, once the key is let go: the combo box takes the
    // release of Enter as the choice of the highlighted language, so a list opened as the key
    // goes down would close again as it comes up. In the open list Enter picks the highlighted
    // language.
    property bool opensOnRelease: false

    Keys.onPressed: event => {
        if (picker.isEnter(event) && !picker.popup.visible) {
            picker.opensOnRelease = true;
            event.accepted = true;
        }
    }
    Keys.onReleased: event => {
        if (picker.isEnter(event) && picker.opensOnRelease) {
            picker.opensOnRelease = false;
            picker.popup.open();
            event.accepted = true;
        }
    }

    function isEnter(event) {
        return event.key === Qt.Key_Return || event.key === Qt.Key_Enter;
    }

    LanguageChoices {
        id: choices
        value: picker.value
    }

    contentItem: LanguageRow {
        badge: picker.shownLanguage.badge
        languageName: picker.shownLanguage.name
        nameWidth: picker.labelWidth
        hint: picker.value.length === 0
        enabled: picker.enabled
    }

    indicator: Icon {
        x: picker.mirrored ? 8 : picker.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        name: picker.popup.visible ? "expandLess" : "expandMore"
        color: picker.enabled ? Theme.colors.onSurfaceVariant : Theme.withOpacity(Theme.colors.onSurface, 0.38)
    }

    background: Item {
        StateLayer {
            anchors.fill: parent
            radius: 4
            hovered: picker.hovered
            pressed: picker.pressed
            visible: picker.enabled
        }
        FieldOutline {
            anchors.fill: parent
            label: choices.label
            floating: true
            focused: picker.visualFocus || picker.popup.visible
            enabled: picker.enabled
            labelBackground: picker.labelBackground
        }
    }

    delegate: T.ItemDelegate {
        id: entry

        required property string badge
        required property string name
        required property int index

        width: ListView.view ? ListView.view.width : implicitWidth
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
        leftPadding: 12
        rightPadding: 12
        topPadding: 6
        bottomPadding: 6
        highlighted: picker.highlightedIndex === index
        hoverEnabled: true
        Accessible.name: name

        contentItem: LanguageRow {
            badge: entry.badge
            languageName: entry.name
            nameWidth: picker.labelWidth
        }
        background: Rectangle {
            color: entry.index === picker.currentIndex ? Theme.colors.secondaryContainer : "transparent"

            StateLayer {
                anchors.fill: parent
                hovered: entry.hovered || entry.highlighted
                pressed: entry.down
            }
        }
    }

    popup: T.Popup {
        y: picker.height + 4
        width: picker.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 420)
        topPadding: 8
        bottomPadding: 8
        margins: 8

        contentItem: ListView {
            implicitHeight: contentHeight
            model: picker.delegateModel
            currentIndex: picker.highlightedIndex
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            LayoutMirroring.enabled: Theme.isRightToLeft
            LayoutMirroring.childrenInherit: true
        }

        background: Rectangle {
            radius: 4
            color: Theme.colors.surfaceContainer

            Shadow {
                elevation: 3
                radius: 4
            }
        }

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.motion.short4 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.motion.short2 }
        }
    }
}
