import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui 1.0 as Gui

// A tile and a slide of lines in the control panel, as the X server shows
// them: each is Qt's own decode of its picture at the size the item decoded
// it, pixel for pixel, rounded corners left aside, at whatever device pixel
// ratio the run has. Saved as news-pixels-strip<suffix>.png and
// news-pixels-story<suffix>.png.
TestCase {
    id: testCase

    property string suffix
    // The device pixel ratio the run is set up for; 0 for any.
    property real ratio: 0

    // Low enough for the screen of Xvfb at ratio 2 (1024 pixels high), which
    // the X server's pixels are read from.
    width: 420
    height: 500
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
                height: parent.height - 16
            }
        }
    }

    // In device pixels: grabImage() would keep the top left of a window at
    // another ratio than 1.
    function save(name) {
        if (testScreenshotDir === "")
            return
        var saved = false
        verify(testCase.grabToImage(function(result) { saved = result.saveToFile(testScreenshotDir + "/" + name) },
                                    Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)))
        tryVerify(function() { return saved }, 5000, name)
    }

    // The mean absolute difference of the colour channels (0 to 255) between
    // the screen and Qt's decode, within margin of the picture's edges (the
    // rounded corners, the progress bars).
    function verifyPixelForPixel(picture, margin, name) {
        tryCompare(picture, "status", Image.Ready, 60000, name)
        tryCompare(picture, "opacity", 1, 2000, name)
        // The frame drawn after the last change reached the X server. With
        // OpenGL the frame goes to the X server on a connection of its own,
        // which may lag behind the grab: the screen is read again, a while.
        waitForRendering(picture)
        var result
        try {
            tryVerify(function() {
                result = drawnPicture.compare(picture, Math.ceil(margin * Screen.devicePixelRatio), testScreenshotDir,
                                              "news-pixels-" + name + suffix)
                return result.difference < 1
            }, 5000, name + ": the screen differs from Qt's decode")
        } finally {
            // The figures of the last reading, a failed one too.
            if (result && result.size)
                console.log(name + " at ratio " + result.ratio + ": " + result.size.width + " x " + result.size.height
                            + " compared, difference " + result.difference.toFixed(2) + " (least "
                            + result.bestDifference.toFixed(2) + " shifted by " + result.bestShift + ")")
        }
    }

    function test_picturesPixelForPixel() {
        if (ratio > 0)
            compare(Screen.devicePixelRatio, ratio)
        feeds.serve(testCase, [feeds.story(1, [feeds.slide("lines-slide.png", "60000")], "lines-tile.png")])
        var holder = createTemporaryObject(panelComponent, testCase)
        var panel = holder.panel
        var strip = findChild(panel.newsList, "newsStrip")
        tryCompare(panel.newsList, "count", 1)
        var tile = strip.itemAtIndex(0)
        verifyPixelForPixel(findChild(tile, "newsTilePicture"), 3, "tile")
        save("news-pixels-strip" + suffix + ".png")

        mouseClick(tile)
        verify(panel.storyOpen)
        var view = panel.storiesView
        verifyPixelForPixel(findChild(findChild(view, "slideList").currentItem, "slidePicture"), 30, "slide")
        save("news-pixels-story" + suffix + ".png")
    }
}
