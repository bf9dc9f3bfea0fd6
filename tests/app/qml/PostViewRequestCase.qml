import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "qrc:/qml" as Views

// The compare view's reduced copy of a 4000x3000 picture is asked of the
// provider at its drawn size in the screen's pixels: the shorter side drawn,
// as a square, once, not twice, times the screen's pixel ratio. Cases at
// other ratios set ratio.
TestCase {
    id: testCase
    name: "PostViewRequests"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    // The pixel ratio the run's screen must have.
    property real ratio: 1

    Component { id: stub; StubMediaItem { } }
    Component { id: view; Views.PostViewWindow { } }

    // The last request with a size for the file of that name, or null.
    function lastSizedRequest(name) {
        var requests = testSupport.pictureRequests()
        for (var i = requests.length - 1; i >= 0; --i) {
            if (requests[i].id.endsWith("/" + name) && requests[i].width > 0)
                return requests[i]
        }
        return null
    }

    function copiesReady(window) {
        var pictures = [findChild(window, "splitInput"), findChild(window, "splitOutput")]
        for (var i = 0; i < pictures.length; ++i) {
            if (!pictures[i].reduced || pictures[i].reducedImage.status !== Image.Ready)
                return false
        }
        return lastSizedRequest("input.png") !== null && lastSizedRequest("output.png") !== null
    }

    function test_reducedCopyIsAskedAtTheDrawnSize_data() {
        return [
            { tag: "fitted", zoom: 1 },
            { tag: "zoomed a little", zoom: 1.5 },
            // Drawn below the picture's size even at ratio 2, but above it with the ratio counted twice.
            { tag: "zoomed near the picture's size", zoom: 3 }
        ]
    }

    function test_reducedCopyIsAskedAtTheDrawnSize(data) {
        var input = testSupport.writePicture("input.png", 4000, 3000, "#3060C0")
        var output = testSupport.writePicture("output.png", 4000, 3000, "#C06030")
        verify(input !== "" && output !== "")
        testSupport.clearPictureRequests()
        var item = createTemporaryObject(stub, testCase, { inputPath: input, outputPath: output })
        var window = createTemporaryObject(view, testCase)
        window.currentItem = item
        var picture = findChild(window, "splitOutput")
        tryCompare(picture, "status", Image.Ready, 60000)
        tryVerify(function() { return copiesReady(window) }, 60000, "the fitted copies")
        if (data.zoom !== 1) {
            testSupport.clearPictureRequests()
            window.zoom = data.zoom
            tryVerify(function() { return copiesReady(window) }, 60000, "the zoomed copies")
        }

        compare(Screen.devicePixelRatio, testCase.ratio)
        var drawn = Math.ceil(Math.min(picture.paintedWidth, picture.paintedHeight) * data.zoom * testCase.ratio)
        verify(drawn < 3000, "drawn " + drawn)
        var names = ["input.png", "output.png"]
        for (var i = 0; i < names.length; ++i) {
            var request = lastSizedRequest(names[i])
            var size = request.width + "x" + request.height
            compare(request.width, request.height, names[i] + " asked " + size)
            // Rounded up in the item's units, then times the ratio.
            verify(request.height >= drawn && request.height <= drawn + Math.ceil(testCase.ratio),
                   names[i] + " asked " + size + " for " + drawn + " drawn at ratio " + testCase.ratio)
        }
    }
}
