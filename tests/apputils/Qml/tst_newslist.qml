import QtQuick 2.15
import QtTest 1.15
import lumora.feedback 1.0 as Feedback
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui 1.0 as Gui

// The strip of story tiles over the real news centre.
TestCase {
    id: testCase
    name: "NewsList"
    width: 600
    height: 300
    visible: true
    when: windowShown

    NewsFeeds { id: feeds }

    Component {
        id: stripComponent
        QuillaGui.NewsList {
            width: 500
            viewModel: Feedback.NewsCenter
        }
    }

    SignalSpy { id: slidesSpy; signalName: "showSlidesRequested" }
    SignalSpy { id: outSpy; signalName: "outOfStories" }

    function createStrip(stories) {
        feeds.serve(testCase, stories)
        var strip = createTemporaryObject(stripComponent, testCase)
        tryCompare(strip, "count", stories.length)
        slidesSpy.target = strip
        slidesSpy.clear()
        outSpy.target = strip
        outSpy.clear()
        return strip
    }

    // The tile of story n.
    function tileOf(strip, n) {
        var list = findChild(strip, "newsStrip")
        var row = feeds.row(n)
        verify(row >= 0, "story " + n + " is listed")
        list.positionViewAtIndex(row, ListView.Contain)
        var tile = list.itemAtIndex(row)
        verify(tile, "tile of story " + n)
        compare(tile.story.title, "Story " + n)
        return tile
    }

    function test_defaults() {
        var strip = createStrip([feeds.story(1, [feeds.slide("slide-1.png")])])
        compare(strip.defaultNewsWidth, 90)
        compare(strip.defaultNewsHeight, 160)
        compare(strip.defaultNewsSpacing, 8)
        compare(strip.scrollSpeed, 600)
        compare(strip.pageScrollSpeed, 900)
        compare(strip.implicitHeight, 168)
        compare(strip.currentStoryIndex, 0)
        compare(strip.count, 1)
        verify(strip.atXBegining)
        verify(strip.atXEnd)
        var tile = tileOf(strip, 1)
        compare(findChild(tile, "newsTileCard").width, 90)
        compare(findChild(tile, "newsTileCard").height, 160)
        compare(tile.height, 168)
        // The tile's picture came from the feed's address.
        tryCompare(findChild(tile, "newsTilePicture"), "status", Image.Ready, 5000)
        tryCompare(findChild(tile, "newsTileSpinner"), "visible", false)
    }

    // watch: slide indexes whose watched flag the user set before the click.
    function test_clickOnATile_data() {
        var three = [feeds.slide("slide-1.png"), feeds.slide("slide-2.png"), feeds.slide("slide-3.png")]
        return [
            { tag: "without slides", slides: undefined, watch: [], clickable: false, outline: true },
            { tag: "unwatched, untouched", slides: three, watch: [], clickable: true, outline: true, initial: 0 },
            { tag: "unwatched, slide 1 watched", slides: three, watch: [1], clickable: true, outline: true,
              initial: 2 },
            { tag: "watched", slides: three, watch: [0, 2], clickable: true, outline: false, initial: 0 }
        ]
    }

    function test_clickOnATile(data) {
        var strip = createStrip([feeds.story(1, [feeds.slide("slide-1.png")]), feeds.story(2, data.slides)])
        var story = feeds.find(2)
        for (var i = 0; i < data.watch.length; ++i)
            story.slides[data.watch[i]].watched = true
        var tile = tileOf(strip, 2)
        var row = feeds.row(2)
        compare(findChild(tile, "newsTileOutline").visible, data.outline)
        compare(tile.width, data.outline ? 98 : 90)
        var shows = collectServer.count("NewsCenter", "NewsShow")
        mouseClick(tile)
        if (!data.clickable) {
            compare(slidesSpy.count, 0)
            compare(strip.currentStoryIndex, 0)
            // The show hit is sent by the tile's click handler alone, which a
            // tile without slides leaves disabled: no hit can be on its way.
            verify(!findChild(tile, "newsTileArea").enabled)
            compare(collectServer.count("NewsCenter", "NewsShow"), shows)
            return
        }
        compare(slidesSpy.count, 1)
        var slides = slidesSpy.signalArguments[0][0]
        compare(slides.length, 3)
        verify(slides[0] === story.slides[0])
        compare(slidesSpy.signalArguments[0][1], data.initial)
        compare(strip.currentStoryIndex, row)
        tryVerify(function() { return collectServer.count("NewsCenter", "NewsShow") === shows + 1 }, 5000)
    }

    function test_storiesBeyondTheEnds_data() {
        return [
            { tag: "next on the last", from: 1, call: "showNextStories", out: true },
            { tag: "previous on the first", from: 0, call: "showPrevStories", out: true },
            { tag: "next on the first", from: 0, call: "showNextStories", out: false, to: 1 },
            { tag: "previous on the last", from: 1, call: "showPrevStories", out: false, to: 0 }
        ]
    }

    function test_storiesBeyondTheEnds(data) {
        var strip = createStrip([
            feeds.story(1, [feeds.slide("slide-1.png"), feeds.slide("slide-2.png")]),
            feeds.story(2, [feeds.slide("slide-3.png")])
        ])
        strip.currentStoryIndex = data.from
        strip[data.call]()
        compare(outSpy.count, data.out ? 1 : 0)
        compare(slidesSpy.count, data.out ? 0 : 1)
        if (data.out) {
            compare(strip.currentStoryIndex, data.from)
            return
        }
        compare(strip.currentStoryIndex, data.to)
        var expected = newsFixture.story(data.to).slides
        var slides = slidesSpy.signalArguments[0][0]
        compare(slides.length, expected.length)
        verify(slides[0] === expected[0])
        compare(slidesSpy.signalArguments[0][1], 0)
    }

    function test_pagesFlickTheStrip() {
        var stories = []
        for (var i = 1; i <= 12; ++i)
            stories.push(feeds.story(i, [feeds.slide("slide-1.png")], i % 2 ? "tile-1.png" : "tile-2.png"))
        var strip = createStrip(stories)
        var list = findChild(strip, "newsStrip")
        verify(strip.atXBegining)
        verify(!strip.atXEnd)
        strip.nextPage()
        tryVerify(function() { return !list.moving && list.contentX > 0 }, 5000)
        verify(!strip.atXBegining)
        strip.prevPage()
        tryVerify(function() { return !list.moving && strip.atXBegining }, 5000)
    }

    // Only web addresses are loaded; anything else keeps the placeholder.
    function test_tilePictureAddresses_data() {
        return [
            { tag: "http", preview: "tile-2.png", loaded: true },
            { tag: "file", preview: "file:///etc/hostname", loaded: false },
            { tag: "resource", preview: "qrc:/image/tick.png", loaded: false },
            { tag: "data", preview: "data:image/png;base64,iVBORw0KGgo=", loaded: false }
        ]
    }

    function test_tilePictureAddresses(data) {
        var node = feeds.story(1, [feeds.slide("slide-1.png")], data.preview)
        if (data.preview.indexOf(":") >= 0)
            node.preview_image = data.preview
        var strip = createStrip([node])
        var tile = tileOf(strip, 1)
        var picture = findChild(tile, "newsTilePicture")
        if (data.loaded) {
            tryCompare(picture, "status", Image.Ready, 60000)
            tryCompare(picture, "opacity", 1)
        } else {
            compare(String(picture.source), "")
            compare(picture.status, Image.Null)
        }
        verify(!findChild(tile, "newsTileSpinner").visible)
        verify(Qt.colorEqual(findChild(tile, "newsTileCard").color, Gui.Theme.palette.placeholderColor))
    }

    // A picture that fails stops the spinner; the tile keeps its colour.
    function test_tilePictureThatFails() {
        var strip = createStrip([feeds.story(1, [feeds.slide("slide-1.png")], "missing.png")])
        var tile = tileOf(strip, 1)
        var picture = findChild(tile, "newsTilePicture")
        tryCompare(picture, "status", Image.Error, 5000)
        verify(!findChild(tile, "newsTileSpinner").visible)
        compare(picture.opacity, 0)
    }
}
