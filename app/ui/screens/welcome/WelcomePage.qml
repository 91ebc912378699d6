import QtQuick
import QtQuick.Layouts
import Plovaxen.Components
import Plovaxen.Screens

// The welcome: the language picker and the close button at the top, the heading and the line
// under it, three slides in a pager whose neighbours peek in at the sides, the page dots, and
// the footer's "Next" / "Get started" button over the bottom. The wheel turns the slides over
// the pager (anywhere while the page does not scroll); everything it decides is the model's.
FocusScope {
    id: page

    required property WelcomeViewModel model
    property Route route

    readonly property centeredContentLayout column: WindowLayout.centeredContent(width)
    readonly property real slideWidth: 0.88 * column.contentWidth
    readonly property real footerHeight: footer.height

    // Opaque: the home page runs below it.
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
    }
    BackgroundLayer {
        anchors.fill: parent
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        NumberAnimation {
            id: scrollToEnd
            target: scroller
            property: "contentY"
            duration: page.model.pageAnimationDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
        }

        ColumnLayout {
            id: content
            width: scroller.width
            height: scroller.contentHeight
            spacing: 0

            // The top bar: the language picker as its title, the close button as its action.
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                Layout.topMargin: 8
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                spacing: 8

                LanguagePicker {
                    Layout.fillWidth: true
                    Layout.maximumWidth: 360
                    value: page.model.languageTag
                    onChosen: tag => page.model.chooseLanguage(tag)
                }
                Item {
                    Layout.fillWidth: true
                }
                CloseIconButton {
                    enabled: !page.model.finishing
                    onClicked: page.model.finish()
                }
            }

            // The rest of the view, spread evenly.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: body.implicitHeight + page.footerHeight + 8
                implicitHeight: body.implicitHeight + page.footerHeight + 8

                ColumnLayout {
                    id: body
                    anchors.fill: parent
                    anchors.bottomMargin: page.footerHeight + 8
                    spacing: 0

                    Item { Layout.fillHeight: true }
                    StyledText {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: page.column.contentWidth - 32
                        text: page.model.heading
                        textStyle: TextStyle.BoldDisplaySmall
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                    }
                    StyledText {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: page.column.contentWidth - 32
                        Layout.topMargin: 12
                        text: page.model.subtitle
                        textStyle: TextStyle.RelaxedBody
                        color: Theme.colors.outline
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Item {
                        Layout.fillHeight: true
                        Layout.minimumHeight: 8
                    }

                    ListView {
                        id: pager

                        readonly property real sideSpace: (width - page.slideWidth) / 2

                        Layout.fillWidth: true
                        Layout.preferredHeight: measure.tallest
                        orientation: ListView.Horizontal
                        snapMode: ListView.SnapOneItem
                        highlightRangeMode: ListView.StrictlyEnforceRange
                        preferredHighlightBegin: sideSpace
                        preferredHighlightEnd: sideSpace + page.slideWidth
                        highlightMoveDuration: page.model.pageAnimationDuration
                        highlightMoveVelocity: -1
                        boundsBehavior: Flickable.StopAtBounds
                        cacheBuffer: width * 2
                        clip: false
                        model: page.model.pages
                        interactive: !page.model.animating
                        Accessible.role: Accessible.List
                        Accessible.name: page.model.heading

                        // Only a swipe or the page's own animation moves the current slide;
                        // laying the pager out (at the start, on a resize) keeps it.
                        onCurrentIndexChanged: if (moving || turn.running) page.model.setCurrentPage(currentIndex)
                        onWidthChanged: keepPage()
                        Component.onCompleted: keepPage()

                        function keepPage() {
                            currentIndex = page.model.currentPage;
                            positionViewAtIndex(page.model.currentPage, ListView.Center);
                        }

                        delegate: Item {
                            required property var modelData
                            required property int index

                            width: page.slideWidth
                            height: pager.height

                            WelcomeSlideCard {
                                anchors.fill: parent
                                anchors.leftMargin: 6
                                anchors.rightMargin: 6
                                iconName: modelData.icon
                                title: modelData.title
                                body: modelData.body
                            }
                        }

                        HoverHandler {
                            id: pagerHover
                        }

                        // The pager follows its current slide over the page animation's duration.
                        Timer {
                            id: turn
                            interval: page.model.pageAnimationDuration
                            onTriggered: page.model.pageAnimationFinished()
                        }

                        // The cards at the slide width, unseen, so that the pager takes the
                        // tallest one's height.
                        Item {
                            id: measure

                            property real tallest: 0

                            visible: false
                            function update() {
                                let height = 0;
                                for (let i = 0; i < cards.count; ++i)
                                    height = Math.max(height, cards.itemAt(i) ? cards.itemAt(i).implicitHeight : 0);
                                tallest = Math.ceil(height);
                            }

                            Repeater {
                                id: cards
                                model: page.model.pages
                                delegate: WelcomeSlideCard {
                                    required property var modelData
                                    width: page.slideWidth - 12
                                    iconName: modelData.icon
                                    title: modelData.title
                                    body: modelData.body
                                    onImplicitHeightChanged: measure.update()
                                    Component.onCompleted: measure.update()
                                }
                            }
                        }
                    }

                    WelcomePageDots {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 4
                        count: page.model.pageCount
                        currentIndex: page.model.currentPage
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }

        // The wheel turns the slides where the model says so; otherwise the page scrolls.
        MouseArea {
            width: scroller.contentWidth
            height: scroller.contentHeight
            acceptedButtons: Qt.NoButton
            onWheel: wheel => {
                const delta = wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0 ? wheel.pixelDelta : wheel.angleDelta;
                wheel.accepted = page.model.scrollBy(-delta.x, -delta.y, pagerHover.hovered,
                                                     scroller.contentHeight > scroller.height);
            }
        }
    }

    WelcomeFooter {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentLayout: page.column
        backgroundColor: Theme.withOpacity(Theme.colors.surface, Theme.isDark ? 234 / 255 : 243 / 255)
        buttonHeight: Math.max(48, Theme.lineHeights[TextStyle.TitleLarge] + 32)
        bottomInset: 16
        text: page.model.buttonLabel
        busy: page.model.finishing
        enabled: !page.model.finishing
        onPressed: page.model.next()
    }

    Connections {
        target: page.model
        function onPageAnimationRequested(target, toEnd) {
            turn.restart();
            pager.currentIndex = target;
            if (toEnd && Math.abs(scroller.contentHeight - scroller.height - scroller.contentY) >= 1) {
                scrollToEnd.from = scroller.contentY;
                scrollToEnd.to = scroller.contentHeight - scroller.height;
                scrollToEnd.start();
            }
        }
    }
}
