import QtQuick 2.15
import QtTest 1.15
import lumora.feedback 1.0 as Feedback
import lumora.gui.quilla 1.0 as QuillaGui

// The slide player over stories of the real news centre, its pictures from a
// loopback server.
TestCase {
    id: testCase
    name: "NewsStoriesView"
    width: 500
    height: 700
    visible: true
    when: windowShown

    NewsFeeds { id: feeds }

    Component {
        id: playerComponent
        QuillaGui.NewsStoriesView {
            width: 372
            height: 600
        }
    }

    SignalSpy { id: nextSpy; signalName: "nextStoriesRequested" }
    SignalSpy { id: prevSpy; signalName: "prevStoriesRequested" }

    // Serves story 1 with these slides and plays it.
    function play(slides, properties) {
        feeds.serve(testCase, [feeds.story(1, slides)])
        var story = feeds.find(1)
        var initial = { slidesModel: story.slides, isPreviousStoryAvailable: false, isNextStoryAvailable: false }
        for (var key in properties)
            initial[key] = properties[key]
        var view = createTemporaryObject(playerComponent, testCase, initial)
        verify(view)
        nextSpy.target = view
        nextSpy.clear()
        prevSpy.target = view
        prevSpy.clear()
        return { view: view, story: story }
    }

    function slideIndex(player) {
        var slides = player.story.slides
        for (var i = 0; i < slides.length; ++i) {
            if (player.view.currentSlide === slides[i])
                return i
        }
        return -1
    }

    function test_playsEverySlideThenAsksForTheNextStory() {
        feeds.serve(testCase, [feeds.story(1, [feeds.slide("slide-1.png"), feeds.slide("slide-2.png"),
                                               feeds.slide("slide-3.png")])])
        var story = feeds.find(1)
        var slides = story.slides
        var order = []
        for (var i = 0; i < slides.length; ++i)
            slides[i].watchedChanged.connect(function(index) { return function() { order.push(index) } }(i))
        verify(!story.watched)
        var view = createTemporaryObject(playerComponent, testCase,
            { slidesModel: slides, isPreviousStoryAvailable: false, isNextStoryAvailable: false })
        nextSpy.target = view
        nextSpy.clear()
        compare(view.currentSlide, slides[0])
        compare(view.storyTimeMs, 250)
        tryCompare(nextSpy, "count", 1, 10000)
        compare(order, [0, 1, 2])
        verify(slides[2].watched)
        verify(story.watched)
        compare(view.currentSlide, slides[2])
        // The story is over: its timer, which alone asks, has stopped.
        verify(!findChild(view, "progressTimer").running)
        compare(nextSpy.count, 1)
    }

    function test_slideAdvancesAtTheFirstTickPastItsTime_data() {
        return [
            { tag: "250 ms", duration: "250", advancedAt: 300 },
            { tag: "0 ms", duration: "0", advancedAt: 60 },
            { tag: "-5 ms", duration: "-5", advancedAt: 60 }
        ]
    }

    function test_slideAdvancesAtTheFirstTickPastItsTime(data) {
        var player = play([feeds.slide("slide-1.png", data.duration), feeds.slide("slide-2.png", "60000")])
        var view = player.view
        var seen = []
        view.currentSlideChanged.connect(function() { seen.push(view.timerValue) })
        tryCompare(view, "currentSlide", player.story.slides[1], 5000)
        compare(seen, [data.advancedAt])
        compare(view.timerValue < 300, true)
    }

    function test_currentBarNeverExceedsItsTrack() {
        var held = newsPictures.holdPicture()
        var player = play([feeds.slide(held, "250"), feeds.slide("slide-2.png", "250")])
        var view = player.view
        var track = findChild(view, "progressTrack")
        verify(track.width > 0)
        view.timerValue = 125
        compare(track.fillWidth, track.width / 2)
        view.timerValue = 10000
        compare(track.fillWidth, track.width)
        newsPictures.releaseHeld()
        // Played through: at every step the fill stays within the track.
        view.timerValue = 0
        var widest = 0
        view.timerValueChanged.connect(function() { widest = Math.max(widest, track.fillWidth - track.width) })
        tryCompare(view, "currentSlide", player.story.slides[1], 5000)
        verify(widest <= 0, "the fill passed its track by " + widest)
    }

    // A story of 100,000 slides (1.9 MB, under the feed's cap) made the player
    // build as many progress bars: 25 s and 1.1 GB on the GUI thread.
    function test_aStoryOfManySlidesGetsABoundedPlayer() {
        var slides = []
        for (var i = 0; i < 100000; ++i)
            slides.push({ background: "b" })
        var started = Date.now()
        var player = play(slides)
        waitForRendering(player.view)
        var elapsed = Date.now() - started
        var row = findChild(player.view, "progressTrack").parent
        var tracks = 0
        for (var j = 0; j < row.children.length; ++j)
            tracks += row.children[j].objectName === "progressTrack" ? 1 : 0
        compare(player.story.slides.length, 100)
        compare(tracks, 100)
        // Generous for a loaded machine.
        verify(elapsed < 10000 * testTimeScale, "shown after " + elapsed + " ms")
    }

    function test_heldPictureHoldsTheTimer() {
        var held = newsPictures.holdPicture()
        var player = play([feeds.slide(held, "250"), feeds.slide("slide-2.png", "250")])
        var view = player.view
        tryVerify(function() { return newsPictures.heldRequests() === 1 }, 5000)
        verify(findChild(view, "slideSpinner").visible)
        verify(!findChild(view, "progressTimer").running)
        compare(view.timerValue, 0)
        compare(view.currentSlide, player.story.slides[0])
        newsPictures.releaseHeld()
        tryCompare(view, "currentSlide", player.story.slides[1], 5000)
    }

    // A picture that fails, or an address that is not loaded, counts as
    // loaded: the slide keeps its placeholder and plays its time.
    function test_pictureThatDoesNotLoadStillPlays_data() {
        return [
            { tag: "404", picture: "missing.png", status: Image.Error },
            { tag: "file", picture: "file:///etc/hostname", status: Image.Null },
            { tag: "resource", picture: "qrc:/image/tick.png", status: Image.Null },
            { tag: "device", picture: "/dev/zero", status: Image.Null }
        ]
    }

    function test_pictureThatDoesNotLoadStillPlays(data) {
        var player = play([feeds.slide(data.picture, "250"), feeds.slide("slide-2.png", "60000")])
        var view = player.view
        var picture = findChild(view, "slidePicture")
        if (data.status === Image.Null)
            compare(String(picture.source), "")
        tryCompare(view, "currentSlide", player.story.slides[1], 5000)
        compare(picture.status, data.status)
        compare(picture.opacity, 0)
        tryCompare(findChild(view, "slideSpinner"), "visible", false)
    }

    function test_keysMoveOneSlide() {
        var player = play([feeds.slide("slide-1.png", "60000"), feeds.slide("slide-2.png", "60000"),
                           feeds.slide("slide-3.png", "60000")])
        var view = player.view
        view.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(slideIndex(player), 1)
        compare(view.timerValue, 0)
        keyClick(Qt.Key_Right)
        compare(slideIndex(player), 2)
        keyClick(Qt.Key_Left)
        compare(slideIndex(player), 1)
        keyClick(Qt.Key_Left)
        compare(slideIndex(player), 0)
        // At the ends, without stories beyond, the keys do nothing.
        keyClick(Qt.Key_Left)
        compare(slideIndex(player), 0)
        compare(prevSpy.count, 0)
        verify(!findChild(view, "previousSlideButton").enabled)
        view.isPreviousStoryAvailable = true
        verify(findChild(view, "previousSlideButton").enabled)
        keyClick(Qt.Key_Left)
        compare(prevSpy.count, 1)
    }

    function test_clicksOnTheHalves() {
        var player = play([feeds.slide("slide-1.png", "60000"), feeds.slide("slide-2.png", "60000")])
        var view = player.view
        mouseClick(findChild(view, "nextHalf"))
        compare(slideIndex(player), 1)
        mouseClick(findChild(view, "nextHalf"))
        compare(slideIndex(player), 1)
        compare(nextSpy.count, 0)
        mouseClick(findChild(view, "previousHalf"))
        compare(slideIndex(player), 0)
    }

    function test_holdPausesTheTimer() {
        var player = play([feeds.slide("slide-1.png", "60000"), feeds.slide("slide-2.png", "60000")])
        var view = player.view
        tryVerify(function() { return view.timerValue > 0 }, 5000)
        var half = findChild(view, "nextHalf")
        mousePress(half)
        // Held once the press lasts the hold's interval.
        tryVerify(function() { return !findChild(view, "progressTimer").running }, 5000, "the hold stops the timer")
        var heldAt = view.timerValue
        mouseRelease(half)
        tryVerify(function() { return view.timerValue > heldAt }, 5000)
        // A hold is no click.
        compare(slideIndex(player), 0)
    }

    function test_slideButtons_data() {
        return [
            { tag: "no address", text: "Later", url: "", enabled: false },
            { tag: "web address", text: "<b>Go</b>", url: "https://news.example.org/go", enabled: true }
        ]
    }

    function test_slideButtons(data) {
        var player = play([feeds.slide("slide-1.png", "60000", [feeds.button(data.text, data.url)])])
        var view = player.view
        var button = findChild(view, "slideButton")
        verify(button)
        tryCompare(button, "visible", true, 5000)
        compare(button.width, 150)
        compare(button.height, 56)
        compare(button.enabled, data.enabled)
        compare(button.text, data.text)
        compare(button.label.text, data.text)
        compare(button.label.textFormat, Text.PlainText)
        var frame = findChild(view, "slideFrame")
        var place = button.mapToItem(frame, 0, 0)
        compare(place.y + button.height, frame.height - 19)
        compare(Math.round(place.x + button.width / 2), Math.round(frame.width / 2))
        var opened = openedUrls.list().length
        var clicks = collectServer.count("NewsCenter", "NewsOpenUrl")
        mouseClick(button)
        if (!data.enabled) {
            compare(openedUrls.list().length, opened)
            return
        }
        var urls = openedUrls.list()
        compare(urls.length, opened + 1)
        verify(urls[urls.length - 1].indexOf(data.url) === 0, urls[urls.length - 1])
        tryVerify(function() { return collectServer.count("NewsCenter", "NewsOpenUrl") === clicks + 1 }, 5000)
    }

    function test_emptySlidesPauseThePlayer() {
        var player = play([feeds.slide("slide-1.png", "250"), feeds.slide("slide-2.png", "250")])
        var view = player.view
        tryVerify(function() { return view.timerValue > 0 }, 5000)
        view.slidesModel = []
        compare(view.currentSlide, null)
        compare(view.storyTimeMs, 0)
        verify(!findChild(view, "progressTimer").running)
        compare(nextSpy.count, 0)
    }

    function test_initialSlide() {
        feeds.serve(testCase, [feeds.story(1, [feeds.slide("slide-1.png", "60000"),
                                               feeds.slide("slide-2.png", "60000"),
                                               feeds.slide("slide-3.png", "60000")])])
        var story = feeds.find(1)
        var view = createTemporaryObject(playerComponent, testCase,
            { slidesModel: [], isPreviousStoryAvailable: false, isNextStoryAvailable: false })
        compare(view.currentSlide, null)
        view.initialSlide = 2
        view.slidesModel = story.slides
        compare(view.currentSlide, story.slides[2])
        verify(story.watched)
        verify(!story.slides[0].watched)
        var list = findChild(view, "slideList")
        tryCompare(list, "currentIndex", 2)
        tryVerify(function() { return Math.abs(list.contentX - list.currentItem.x) < 1 })
    }
}
