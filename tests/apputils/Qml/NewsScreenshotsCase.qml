import QtQuick 2.15
import QtTest 1.15
import lumora.feedback 1.0 as Feedback
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui 1.0 as Gui

// The control panel with its news strip, and a story being played, saved as
// news-strip<suffix>.png and news-story<suffix>.png; neither may be of one
// colour, and the pictures served by the test must show in them.
TestCase {
    id: testCase

    property string suffix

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

    // The product's primary colour: the control library's own follows the
    // system palette, which is white under a bare X server.
    readonly property color productPrimary: "#3F66FF"
    property color formerPrimary

    function initTestCase() {
        formerPrimary = Gui.Theme.palette.primaryColor
        Gui.Theme.palette.primaryColor = productPrimary
    }

    function cleanupTestCase() {
        Gui.Theme.palette.primaryColor = formerPrimary
    }

    function saveChecked(name) {
        var image = grabImage(testCase)
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/" + name)
        var first = image.pixel(0, 0)
        var differing = 0
        for (var x = 0; x < image.width; x += 4) {
            for (var y = 0; y < image.height; y += 4) {
                if (!Qt.colorEqual(image.pixel(x, y), first))
                    ++differing
            }
        }
        verify(differing > 500, name + ": pixels unlike the first: " + differing)
        return image
    }

    // The drawn pictures have a yellow disc at a third of their height.
    function verifyDisc(image, item, name) {
        var centre = item.mapToItem(testCase, item.width / 2, item.height / 3)
        var colour = image.pixel(Math.round(centre.x), Math.round(centre.y))
        verify(colour.r > 0.9 && colour.g > 0.7 && colour.b < 0.4, name + ": no yellow disc but " + colour)
    }

    function test_screenshots() {
        // A preview of 4096 x 4096, decoded at the tile's size and cut to it.
        var large = feeds.story(3, [feeds.slide("slide-3.png", "60000")])
        large.preview_image = newsPictures.largePictures(1)[0]
        large.timestamp = 1600000000000
        feeds.serve(testCase, [
            feeds.story(1, [
                feeds.slide("slide-1.png", "6000", [feeds.button("Read more", "https://news.example.org/1")]),
                feeds.slide("slide-2.png", "60000")
            ], "tile-1.png"),
            feeds.story(2, [feeds.slide("slide-3.png", "60000")], "tile-2.png"),
            large
        ])
        var holder = createTemporaryObject(panelComponent, testCase)
        var panel = holder.panel
        var strip = findChild(panel.newsList, "newsStrip")
        tryCompare(panel.newsList, "count", 3)
        var tiles = [strip.itemAtIndex(0), strip.itemAtIndex(1), strip.itemAtIndex(2)]
        for (var i = 0; i < 3; ++i) {
            var picture = findChild(tiles[i], "newsTilePicture")
            // Decoded in a process of its own: slow under the sanitizers.
            tryCompare(picture, "status", Image.Ready, 60000)
            tryCompare(picture, "opacity", 1, 2000)
            verify(findChild(tiles[i], "newsTileOutline").visible)
        }
        var image = saveChecked("news-strip" + suffix + ".png")
        verifyDisc(image, findChild(tiles[0], "newsTileCard"), "first tile")
        verifyDisc(image, findChild(tiles[1], "newsTileCard"), "second tile")
        verifyDisc(image, findChild(tiles[2], "newsTileCard"), "large tile")
        // The unwatched outline left of the first tile.
        var outline = findChild(tiles[0], "newsTileOutline").mapToItem(testCase, 1, 84)
        var outlineColour = image.pixel(Math.round(outline.x), Math.round(outline.y))
        verify(Qt.colorEqual(outlineColour, productPrimary), "outline pixel " + outlineColour)

        mouseClick(tiles[0])
        verify(panel.storyOpen)
        var view = panel.storiesView
        var slidePicture = findChild(findChild(view, "slideList").currentItem, "slidePicture")
        tryCompare(slidePicture, "status", Image.Ready, 60000)
        tryCompare(slidePicture, "opacity", 1, 2000)
        var button = findChild(view, "slideButton")
        tryCompare(button, "visible", true)
        // Some way into the first slide, its bar partly filled.
        tryVerify(function() { return view.timerValue >= 2400 }, 5000)
        image = saveChecked("news-story" + suffix + ".png")
        verifyDisc(image, findChild(view, "slideFrame"), "slide")
    }
}
