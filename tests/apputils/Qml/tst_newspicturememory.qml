import QtQuick 2.15
import QtTest 1.15
import lumora.feedback 1.0 as Feedback
import lumora.gui.quilla 1.0 as QuillaGui

// A strip of fourteen stories whose previews are 4096 x 4096 PNGs, each
// within the picture limits, paged from end to end and back: the process
// grows by a bounded amount and gives it back once the strip is hidden (as
// the closed control panel keeps it), and the event loop keeps running
// while the pictures decode.
TestCase {
    id: testCase
    name: "NewsPictureMemory"
    width: 600
    height: 300
    visible: true
    when: windowShown

    readonly property int storyCount: 14
    readonly property real mebibyteKiB: 1024
    property real lastTick: 0
    property real longestStall: 0

    NewsFeeds { id: feeds }

    Component {
        id: stripComponent
        QuillaGui.NewsList {
            width: 500
            viewModel: Feedback.NewsCenter
        }
    }

    // Ticks as often as the event loop lets it; the longest gap is the
    // longest time the window could not answer.
    Timer {
        id: ticker
        interval: 10
        repeat: true
        onTriggered: {
            var now = Date.now()
            if (testCase.lastTick > 0)
                testCase.longestStall = Math.max(testCase.longestStall, now - testCase.lastTick)
            testCase.lastTick = now
        }
    }

    // Waits until every tile in view shows its picture.
    function waitForTilesInView(list) {
        for (var row = 0; row < list.count; ++row) {
            var tile = list.itemAtIndex(row)
            if (!tile || tile.x + tile.width <= list.contentX || tile.x >= list.contentX + list.width)
                continue
            tryCompare(findChild(tile, "newsTilePicture"), "status", Image.Ready, 30000 * testTimeScale)
        }
    }

    function page(strip, list, forward) {
        while (forward ? !strip.atXEnd : !strip.atXBegining) {
            if (forward)
                strip.nextPage()
            else
                strip.prevPage()
            tryVerify(function() { return !list.moving }, 10000)
            waitForTilesInView(list)
        }
    }

    function test_largePreviews() {
        var pictures = newsPictures.largePictures(storyCount)
        var stories = []
        for (var i = 0; i < storyCount; ++i) {
            var node = feeds.story(i + 1, [feeds.slide("slide-1.png")])
            node.preview_image = pictures[i]
            stories.push(node)
        }
        feeds.serve(testCase, stories)
        gc()
        processMemory.releaseFreed()
        var residentBefore = processMemory.residentKiB()
        var peakBefore = processMemory.peakResidentKiB()
        verify(residentBefore > 0 && peakBefore > 0)

        var strip = stripComponent.createObject(testCase)
        tryCompare(strip, "count", storyCount)
        var list = findChild(strip, "newsStrip")
        lastTick = 0
        longestStall = 0
        ticker.start()
        waitForTilesInView(list)
        page(strip, list, true)
        page(strip, list, false)
        ticker.stop()
        var grown = (processMemory.peakResidentKiB() - peakBefore) / mebibyteKiB
        console.log("news pictures: resident before " + (residentBefore / mebibyteKiB).toFixed(1)
                    + " MiB, peak before " + (peakBefore / mebibyteKiB).toFixed(1) + " MiB; peak grew by "
                    + grown.toFixed(1) + " MiB, longest stall " + longestStall + " ms")
        // Decoded whole, the fourteen pictures alone would take 896 MiB.
        verify(grown < 300, "peak grew by " + grown.toFixed(1) + " MiB")
        verify(longestStall < 500 * testTimeScale, "the event loop stalled for " + longestStall + " ms")

        // The control panel closes as a popup does: the strip stays, hidden.
        strip.visible = false
        var settled = 0
        tryVerify(function() {
            gc()
            processMemory.releaseFreed()
            settled = (processMemory.residentKiB() - residentBefore) / mebibyteKiB
            return settled < 50
        }, 10000, "resident memory settled within 50 MiB of its figure before the strip")
        strip.destroy()
        console.log("news pictures: resident with the strip hidden " + settled.toFixed(1) + " MiB above before")
    }
}
