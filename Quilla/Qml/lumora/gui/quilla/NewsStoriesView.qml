import QtQuick 2.15
import QtQuick.Controls 2.15 as Controls
import QtQuick.Layouts 1.15
import lumora.gui 1.0 as Gui
import lumora.feedback 1.0 as Feedback
import "NewsPicture.js" as NewsPicture

// The player of one story: its slides one after the other, each for its
// display time once its picture is there, with progress bars, arrows and the
// slide's buttons. Every slide shown is marked watched.
Item {
    id: root

    required property var slidesModel
    readonly property var currentSlide: d.index > -1 && slidesModel && d.index < slidesModel.length
                                        ? slidesModel[d.index] : null
    property int initialSlide: 0
    property int timerValue: 0
    readonly property int storyTimeMs: currentSlide ? currentSlide.durationMs : 0
    required property bool isPreviousStoryAvailable
    required property bool isNextStoryAvailable

    signal prevStoriesRequested()
    signal nextStoriesRequested()

    function resetTimer() {
        timerValue = 0
        d.paused = false
    }

    QtObject {
        id: d

        property int index: -1
        property bool paused: true
        property bool held: false
        readonly property int lastIndex: root.slidesModel ? root.slidesModel.length - 1 : -1
        readonly property bool pictureSettled: slideList.currentItem ? slideList.currentItem.pictureSettled : false

        function moveTo(index) {
            d.index = index
            slideList.currentIndex = index
            slideList.positionViewAtIndex(index, ListView.Beginning)
            root.resetTimer()
        }

        // A new story: the first slide to show, or nothing.
        function start() {
            var count = root.slidesModel ? root.slidesModel.length : 0
            if (count < 1) {
                d.index = -1
                d.paused = true
                root.timerValue = 0
                return
            }
            var first = root.initialSlide >= 0 && root.initialSlide < count ? root.initialSlide : 0
            d.index = first
            slideList.currentIndex = first
            // The list takes its new model in the same change: snap once it has.
            Qt.callLater(function() {
                if (d.index !== first)
                    return
                slideList.currentIndex = first
                slideList.positionViewAtIndex(first, ListView.Beginning)
            })
            root.resetTimer()
        }

        // The end of the last slide's time: the story is over.
        function finishStory() {
            d.paused = true
            root.nextStoriesRequested()
        }
    }

    onSlidesModelChanged: d.start()
    Component.onCompleted: d.start()

    onCurrentSlideChanged: {
        if (currentSlide)
            currentSlide.watched = true
    }

    Controls.Action {
        id: nextAction
        shortcut: "Right"
        enabled: root.visible && d.index > -1 && (d.index < d.lastIndex || root.isNextStoryAvailable)
        onTriggered: {
            if (d.index >= d.lastIndex)
                root.nextStoriesRequested()
            else
                d.moveTo(d.index + 1)
        }
    }

    Controls.Action {
        id: previousAction
        shortcut: "Left"
        enabled: root.visible && d.index > -1 && (d.index > 0 || root.isPreviousStoryAvailable)
        onTriggered: {
            if (d.index <= 0)
                root.prevStoriesRequested()
            else
                d.moveTo(d.index - 1)
        }
    }

    Timer {
        id: progressTimer
        objectName: "progressTimer"
        interval: 60
        repeat: true
        running: !d.paused && !d.held && d.index > -1 && d.pictureSettled
        onTriggered: {
            root.timerValue += 60
            if (root.timerValue < root.storyTimeMs)
                return
            if (d.index >= d.lastIndex)
                d.finishStory()
            else
                nextAction.trigger()
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.bottomMargin: 27
        spacing: 0

        Item { Layout.fillWidth: true }

        IconButton {
            objectName: "previousSlideButton"
            iconSource: "qrc:/image/normal-left-arrow.png"
            enabled: previousAction.enabled
            onClicked: previousAction.trigger()
        }

        Item { Layout.fillWidth: true }

        Rectangle {
            id: slideFrame
            objectName: "slideFrame"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: 285
            Layout.maximumHeight: 507
            Layout.preferredWidth: 285
            Layout.preferredHeight: 507
            Layout.alignment: Qt.AlignVCenter
            radius: 4
            color: Gui.Theme.palette.placeholderColor
            clip: true

            ListView {
                id: slideList
                objectName: "slideList"
                anchors.fill: parent
                orientation: ListView.Horizontal
                interactive: false
                spacing: 1
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: width
                highlightMoveDuration: 0
                cacheBuffer: width + spacing
                model: root.slidesModel

                delegate: Item {
                    readonly property bool pictureSettled: NewsPicture.settled(slidePicture)
                    readonly property bool pictureReady: slidePicture.status === Image.Ready

                    width: slideList.width
                    height: slideList.height

                    // Decoded off the GUI thread at the frame's size; rounded
                    // as the frame by the item itself, which draws it pixel
                    // for pixel.
                    Gui.FeedPicture {
                        id: slidePicture
                        objectName: "slidePicture"
                        anchors.fill: parent
                        source: NewsPicture.source(modelData ? modelData.background : "")
                        fillMode: Gui.FeedPicture.PreserveAspectFit
                        radius: slideFrame.radius
                        playing: parent.ListView.isCurrentItem
                        opacity: 0
                        onStatusChanged: {
                            if (status === Image.Ready)
                                slideFadeIn.restart()
                        }
                        NumberAnimation on opacity {
                            id: slideFadeIn
                            running: false
                            from: 0
                            to: 1
                            duration: 200
                        }
                    }
                }
            }

            Spinner {
                objectName: "slideSpinner"
                anchors.centerIn: parent
                visible: d.index > -1 && !d.pictureSettled
            }

            // Press and hold pauses; a click on a half goes back or on.
            Repeater {
                model: 2
                MouseArea {
                    objectName: index === 0 ? "previousHalf" : "nextHalf"
                    x: index * width
                    width: slideFrame.width / 2
                    height: slideFrame.height
                    pressAndHoldInterval: 200
                    onPressAndHold: d.held = true
                    onReleased: d.held = false
                    onCanceled: d.held = false
                    onClicked: index === 0 ? previousAction.trigger() : nextAction.trigger()
                }
            }

            Repeater {
                model: root.currentSlide ? root.currentSlide.items : []
                RoundedButton {
                    objectName: "slideButton"
                    readonly property bool isButton: !!modelData
                                                     && modelData.type === Feedback.NewsContentAbstractItem.Button
                    width: 150
                    height: 56
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 19
                    visible: isButton && slideList.currentItem !== null && slideList.currentItem.pictureReady
                    contentLayoutDirection: Qt.RightToLeft
                    iconAlignment: Qt.AlignRight
                    iconSource: "qrc:/image/normal-right-arrow.png"
                    label.textFormat: Text.PlainText
                    action: Controls.Action {
                        text: modelData ? modelData.text : ""
                        enabled: !!modelData && modelData.url !== ""
                        onTriggered: modelData.trigger()
                    }
                }
            }

            Row {
                id: progressBars
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 20
                spacing: 3

                Repeater {
                    id: progressRepeater
                    model: root.slidesModel ? root.slidesModel.length : 0
                    Item {
                        objectName: "progressTrack"
                        readonly property real fillRatio: index < d.index ? 1
                                                          : index > d.index ? 0
                                                          : root.storyTimeMs > 0
                                                            ? Math.min(root.timerValue / root.storyTimeMs, 1)
                                                          : root.timerValue > 0 ? 1 : 0
                        readonly property alias fillWidth: fill.width
                        width: (progressBars.width - progressBars.spacing * (progressRepeater.count - 1))
                               / Math.max(progressRepeater.count, 1)
                        height: 2

                        Rectangle {
                            anchors.fill: parent
                            radius: 2
                            color: Gui.Theme.palette.grayBaseColor
                            opacity: 0.7
                        }
                        Rectangle {
                            id: fill
                            width: parent.width * parent.fillRatio
                            height: parent.height
                            radius: 2
                            color: Gui.Theme.palette.whiteBaseColor
                        }
                    }
                }
            }
        }

        Item { Layout.fillWidth: true }

        IconButton {
            objectName: "nextSlideButton"
            iconSource: "qrc:/image/normal-right-arrow.png"
            enabled: nextAction.enabled
            onClicked: nextAction.trigger()
        }

        Item { Layout.fillWidth: true }
    }
}
