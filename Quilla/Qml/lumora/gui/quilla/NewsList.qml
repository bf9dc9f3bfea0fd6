import QtQuick 2.15
import QtQml.Models 2.15
import lumora.gui 1.0 as Gui
import "NewsPicture.js" as NewsPicture

// The strip of news stories: one tile per story, outlined until the story is
// watched; a click asks for the story's slides.
Item {
    id: root

    required property var viewModel
    property alias interactive: list.interactive
    property alias contentHeight: list.contentHeight
    property alias atXBegining: list.atXBeginning
    property alias atXEnd: list.atXEnd
    property int count: list.count
    property int defaultNewsWidth: 90
    property int defaultNewsHeight: 160
    property int defaultNewsSpacing: 8
    property int scrollSpeed: 600
    property int pageScrollSpeed: 1.5 * scrollSpeed
    property int currentStoryIndex: 0

    signal showSlidesRequested(var slides, int initialSlideIndex)
    signal outOfStories()

    function nextPage() {
        list.flick(-pageScrollSpeed, 0)
    }

    function prevPage() {
        list.flick(pageScrollSpeed, 0)
    }

    function showNextStories() {
        if (currentStoryIndex < count - 1) {
            ++currentStoryIndex
            showSlidesRequested(storiesModel.getSlides(currentStoryIndex), 0)
        } else {
            outOfStories()
        }
    }

    function showPrevStories() {
        if (currentStoryIndex > 0) {
            --currentStoryIndex
            showSlidesRequested(storiesModel.getSlides(currentStoryIndex), 0)
        } else {
            outOfStories()
        }
    }

    implicitHeight: defaultNewsHeight + 8

    DelegateModel {
        id: storiesModel

        function getSlides(index) {
            if (index >= items.count)
                return []
            var story = items.get(root.currentStoryIndex).model.object
            return story ? story.slides : []
        }

        model: root.viewModel ? root.viewModel.news : null
        delegate: Item {
            id: tile

            readonly property var story: model.object
            readonly property bool outlined: story ? !story.watched : false
            readonly property bool clickable: story ? story.slideCount > 0 : false

            objectName: "newsTile"
            width: root.defaultNewsWidth + (outlined ? 8 : 0)
            height: root.defaultNewsHeight + 8

            Rectangle {
                id: card
                objectName: "newsTileCard"
                anchors.centerIn: parent
                width: root.defaultNewsWidth
                height: root.defaultNewsHeight
                radius: 2
                color: Gui.Theme.palette.placeholderColor

                // Decoded off the GUI thread at the tile's size; rounded by
                // the item itself, which draws it pixel for pixel.
                Gui.FeedPicture {
                    id: picture
                    objectName: "newsTilePicture"
                    anchors.fill: parent
                    source: NewsPicture.source(tile.story ? tile.story.previewImage : "")
                    fillMode: Gui.FeedPicture.PreserveAspectCrop
                    playing: visible
                    radius: card.radius
                    opacity: 0
                    onStatusChanged: {
                        if (status === Image.Ready)
                            fadeIn.restart()
                    }
                    NumberAnimation on opacity {
                        id: fadeIn
                        running: false
                        from: 0
                        to: 1
                        duration: 200
                    }
                }

                Spinner {
                    objectName: "newsTileSpinner"
                    anchors.centerIn: parent
                    visible: !NewsPicture.settled(picture)
                }
            }

            Rectangle {
                objectName: "newsTileOutline"
                anchors.fill: parent
                visible: tile.outlined
                color: "transparent"
                radius: 4
                border.width: 2
                border.color: Gui.Theme.palette.primaryColor
            }

            MouseArea {
                objectName: "newsTileArea"
                anchors.fill: parent
                enabled: tile.clickable
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    var story = tile.story
                    root.showSlidesRequested(story.slides, story.watched ? 0 : story.lastWatchedSlide + 1)
                    root.currentStoryIndex = index
                    story.sendNewsShowEvent()
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "newsStrip"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: root.defaultNewsSpacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: storiesModel
    }
}
