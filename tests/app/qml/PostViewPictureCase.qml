import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml" as Views

// The compare view at "Fit" with a 3840-wide picture of one-pixel black and
// white columns: reduced five times, it must show a grey near the picture's
// average (an average over 5.2 columns varies by about a fifth), not the black
// and white stripes that sampling the whole picture shows. Saves
// postview-fit<suffix>.png. A failed original covers what lies beneath it.
TestCase {
    id: testCase
    name: "PostViewPicture"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    property string suffix: ""

    Component { id: stub; StubMediaItem { } }
    Component { id: view; Views.PostViewWindow { } }

    // The lowest and highest grey on a grid over part of the picture's left half.
    function greyRange(image, left, top, right, bottom) {
        var low = 255
        var high = 0
        for (var x = left; x < right; x += 3) {
            for (var y = top; y < bottom; y += 7) {
                var grey = Math.round(image.pixel(x, y).r * 255)
                low = Math.min(low, grey)
                high = Math.max(high, grey)
            }
        }
        return { low: low, high: high }
    }

    function test_fitShowsTheAveragedPicture() {
        var url = testSupport.writeStripes("stripes.png", 3840, 2160)
        verify(url !== "")
        var item = createTemporaryObject(stub, testCase, { inputPath: url, outputPath: url })
        var window = createTemporaryObject(view, testCase)
        window.currentItem = item
        var picture = findChild(window, "splitOutput")
        tryCompare(picture, "status", Image.Ready, 60000)
        compare(window.scaleBox.currentValue, "Fit")
        var area = window.pictureArea
        // The reduced copies are read after the whole pictures; the left half
        // shows the input's.
        var copies = [findChild(window, "splitInput").reducedImage, picture.reducedImage]
        tryVerify(function() { return copies.every(function(copy) { return copy.visible }) }, 60000,
                  "the reduced copies show")
        var image = grabImage(area)
        var range = greyRange(image, 60, 60, area.width / 2 - 40, area.height - 60)
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/postview-fit" + testCase.suffix + ".png")
        verify(range.high - range.low <= 80, "grey from " + range.low + " to " + range.high)
        verify(range.low >= 70 && range.high <= 185, "grey from " + range.low + " to " + range.high)
    }

    // In the slider mode a failed original covers its side: the compressed
    // picture beneath does not show there as if it were the original.
    function test_failedOriginalHidesTheCompressedPictureBeneath() {
        var big = testSupport.writePicture("big.png", 1000, 688, "#3366AA")
        var small = testSupport.writePicture("small.png", 200, 138, "#33AA66")
        testSupport.setDecodeLimit(1048576)
        ignoreWarning(new RegExp("QML Image: 1000 x 688 pixels exceed the decode limit, not read: .*"))
        try {
            var item = createTemporaryObject(stub, testCase, { inputPath: big, outputPath: small })
            var window = createTemporaryObject(view, testCase)
            window.currentItem = item
            tryCompare(findChild(window, "splitOutput"), "status", Image.Ready, 20000)
            tryCompare(findChild(window, "splitInput"), "status", Image.Error, 20000)
            var area = window.pictureArea
            waitForRendering(window)
            var image = grabImage(area)
            // Left of the divider, inside the fitted compressed picture, clear of the words.
            var left = image.pixel(area.width / 2 - 60, 40)
            verify(Qt.colorEqual(left, area.color), String(left))
            var right = image.pixel(area.width / 2 + 60, 40)
            verify(Qt.colorEqual(right, "#33AA66"), String(right))
        } finally {
            testSupport.setDecodeLimit(0)
        }
    }
}
