import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import lumora.feedback 1.0 as Feedback
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui 1.0 as Gui

// Nine stories whose previews and slides are one animation (20 frames of
// 540 x 960, 150 ms each), in the control panel: every tile in view plays
// all its frames, page after page, and so does the story's slide. Saved as
// news-animated-strip<suffix>.png and news-animated-story<suffix>.png.
TestCase {
    id: testCase

    property string suffix
    readonly property int storyCount: 9
    readonly property int animationFrames: 20

    width: 420
    height: 720
    visible: true
    when: windowShown

    NewsFeeds { id: feeds }

    Component {
        id: panelComponent
        Rectangle {
            property alias panel: panel
            anchors.fill: parent
            color: Gui.Theme.palette.popupBackgroundColor
            QuillaGui.ControlPanel {
                id: panel
                x: 24
                y: 8
                height: 700
            }
        }
    }

    // In device pixels: grabImage() would keep the top left of a window at
    // ratio 2.
    function save(name) {
        if (testScreenshotDir === "")
            return
        var saved = false
        verify(testCase.grabToImage(function(result) { saved = result.saveToFile(testScreenshotDir + "/" + name) },
                                    Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)))
        tryVerify(function() { return saved }, 5000, name)
    }

    function picturesInView(list) {
        var pictures = []
        for (var row = 0; row < list.count; ++row) {
            var tile = list.itemAtIndex(row)
            if (tile && tile.x + tile.width > list.contentX && tile.x < list.contentX + list.width)
                pictures.push(findChild(tile, "newsTilePicture"))
        }
        return pictures
    }

    function verifyPlaysWhole(picture, name) {
        tryCompare(picture, "status", Image.Ready, 10000 * testTimeScale, name)
        tryCompare(picture, "frameCount", animationFrames, 5000 * testTimeScale, name + ": frames")
        var shown = picture.currentFrame
        tryVerify(function() { return picture.currentFrame !== shown }, 2000 * testTimeScale, name + " plays")
        var position = picture.mapToItem(null, 0, 0)
        console.log(name + ": " + picture.frameCount + " frames of " + picture.sourceSize.width + " x "
                    + picture.sourceSize.height + " at " + position.x + ", " + position.y)
        return picture.frameCount * picture.sourceSize.width * picture.sourceSize.height * 4
    }

    function test_animatedStories() {
        var stories = []
        for (var i = 1; i <= storyCount; ++i)
            stories.push(feeds.story(i, [feeds.slide("story.gif", "60000")], "story.gif"))
        feeds.serve(testCase, stories)
        var holder = createTemporaryObject(panelComponent, testCase)
        var newsList = holder.panel.newsList
        tryCompare(newsList, "count", storyCount)
        var strip = findChild(newsList, "newsStrip")
        for (var page = 0; ; ++page) {
            var pictures = picturesInView(strip)
            verify(pictures.length >= 3, "tiles in view: " + pictures.length)
            var held = 0
            for (var p = 0; p < pictures.length; ++p)
                held += verifyPlaysWhole(pictures[p], "page " + page + ", tile " + p)
            console.log("page " + page + ": " + pictures.length + " tiles in view hold "
                        + (held / 1048576).toFixed(2) + " MiB of frames")
            if (page === 0)
                save("news-animated-strip" + suffix + ".png")
            if (newsList.atXEnd)
                break
            newsList.nextPage()
            tryVerify(function() { return !strip.moving }, 10000)
        }
        while (!newsList.atXBegining) {
            newsList.prevPage()
            tryVerify(function() { return !strip.moving }, 10000)
        }

        mouseClick(strip.itemAtIndex(0))
        var view = holder.panel.storiesView
        var slide = findChild(findChild(view, "slideList").currentItem, "slidePicture")
        verifyPlaysWhole(slide, "slide")
        tryCompare(slide, "opacity", 1, 2000)
        save("news-animated-story" + suffix + ".png")
    }
}
