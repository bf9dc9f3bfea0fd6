import QtQuick 2.15
import QtTest 1.15
import lumora.gui 1.1 as Gui
import "qrc:/qml" as Views

// The compare view: description, modes, the scale menu, zoom keys and pan.
TestCase {
    id: testCase
    name: "PostView"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    property string inputUrl
    property string outputUrl

    Component { id: stub; StubMediaItem { } }
    Component {
        id: view
        Views.PostViewWindow { }
    }

    function initTestCase() {
        // 1000 x 688 pictures fit the 752 x 413 area at 60 %.
        inputUrl = testSupport.writePicture("original.png", 1000, 688, "#3366AA")
        outputUrl = testSupport.writePicture("compressed.png", 1000, 688, "#AA6633")
    }

    function makeView(properties) {
        var item = createTemporaryObject(stub, testCase, properties || { inputPath: inputUrl, outputPath: outputUrl })
        var window = createTemporaryObject(view, testCase)
        window.currentItem = item
        window.forceActiveFocus()
        // Clicks need the laid-out buttons, which a loaded machine can deliver a frame late.
        waitForRendering(window, 5000)
        return window
    }

    function visibleScaleRows(window) {
        return window.scaleEntries.filter(function(entry) { return entry.visible !== false })
                                  .map(function(entry) { return entry.text.replace(/<[^>]*>/g, "") })
    }

    function test_picturesComeFromTheDecoderWhoseRefusalFailsThem() {
        // Qt reads both pictures at once; decoded they take 2.75 MB each.
        testSupport.setDecodeLimit(1048576)
        // Each failing picture's one line names its file and says why.
        ignoreWarning(new RegExp("QML Image: 1000 x 688 pixels exceed the decode limit, not read: .*/compressed\\.png$"))
        ignoreWarning(new RegExp("QML Image: 1000 x 688 pixels exceed the decode limit, not read: .*/original\\.png$"))
        try {
            var window = makeView()
            tryCompare(findChild(window, "splitOutput"), "status", Image.Error, 20000)
            tryCompare(findChild(window, "splitInput"), "status", Image.Error, 20000)
            compare(failedTextsAt(window).length, 2, "each side says it failed")
            compare(window.inputImageSourceWidth, 0)
            compare(window.paintedWidth, 0)
        } finally {
            testSupport.setDecodeLimit(0)
        }
    }

    // The failed picture's own part of the area says so, in every mode; the
    // other picture shows without words.
    function failedTextsAt(window) {
        var found = []
        var walk = function(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.objectName === "failedText" && child.visible) {
                    compare(child.text, "This picture cannot be shown")
                    found.push(child.mapToItem(window.pictureArea, child.width / 2, 0).x)
                }
                walk(child)
            }
        }
        walk(window.pictureArea)
        return found
    }

    function test_failedPictureSaysSoOverItsOwnPart_data() {
        return [
            { tag: "original", big: "input", left: true },
            { tag: "compressed", big: "output", left: false }
        ]
    }

    function test_failedPictureSaysSoOverItsOwnPart(data) {
        // Only the 1000 x 688 picture exceeds the limit; the small one shows.
        var small = testSupport.writePicture("small.png", 200, 138, "#33AA66")
        testSupport.setDecodeLimit(1048576)
        ignoreWarning(new RegExp("QML Image: 1000 x 688 pixels exceed the decode limit, not read: .*"))
        ignoreWarning(new RegExp("QML Image: 1000 x 688 pixels exceed the decode limit, not read: .*"))
        ignoreWarning(new RegExp("QML Image: 1000 x 688 pixels exceed the decode limit, not read: .*"))
        try {
            var window = makeView(data.big === "input" ? { inputPath: inputUrl, outputPath: small }
                                                       : { inputPath: small, outputPath: inputUrl })
            var middle = window.pictureArea.width / 2
            tryVerify(function() { return failedTextsAt(window).length === 1 }, 20000, "split")
            compare(failedTextsAt(window)[0] < middle, data.left, "split")

            window.screenState = 1
            tryVerify(function() { return failedTextsAt(window).length === 1 }, 20000, "side by side")
            compare(failedTextsAt(window)[0] < middle, data.left, "side by side")

            window.screenState = 0
            window.originalSwitch.checked = false
            var compressed = findChild(window, "oneOutput")
            tryVerify(function() { return compressed.status === Image.Ready || compressed.status === Image.Error },
                      20000)
            compare(failedTextsAt(window).length, data.big === "output" ? 1 : 0, "one: the compressed picture")
            window.originalSwitch.checked = true
            var original = findChild(window, "oneInput")
            tryVerify(function() { return original.status === Image.Ready || original.status === Image.Error },
                      20000)
            compare(failedTextsAt(window).length, data.big === "input" ? 1 : 0, "one: the original")
        } finally {
            testSupport.setDecodeLimit(0)
        }
    }

    function test_pictureNamedWithUrlCharactersShows() {
        var odd = testSupport.writePicture("a #b%41 c?.png", 1000, 688, "#3366AA")
        var window = makeView({ inputPath: odd, outputPath: odd })
        tryCompare(findChild(window, "splitInput"), "status", Image.Ready, 20000)
        tryCompare(window, "inputImageSourceWidth", 1000)
    }

    function test_titleAndDescription() {
        var window = makeView({ title: "holiday", inputPath: inputUrl, outputPath: outputUrl })
        compare(window.modalWindow.title, "holiday")
        compare(window.descriptionLabel.text, "JPG 1 MB → JPEG 256 kB · 75% of space saved")
        window.currentItem.savings = 0
        compare(window.descriptionLabel.text, "JPG 1 MB → JPEG 256 kB")
        compare(window.screenState, 2, "starts in the slider mode")
        verify(!window.originalSwitch.visible)
    }

    function test_splitModeTakesTheCompressedPictureAsReference() {
        var window = makeView()
        tryCompare(window, "inputImageSourceWidth", 1000)
        tryVerify(function() { return window.paintedWidth > 0 })
        fuzzyCompare(window.scalePercentBase, 60, 0.5)
        compare(window.scaleBox.currentValue, "Fit")
        compare(visibleScaleRows(window), ["Fit: 60%", "100%", "200%", "400%"])
    }

    function test_fitRowShowsItsNumberInTheSecondaryColour() {
        var window = makeView({})
        window.inputImageSourceWidth = 500
        window.paintedWidth = 600
        var fit = window.scaleEntries[0].text
        verify(fit.indexOf("Fit: <font color=") === 0, fit)
        verify(fit.indexOf(String(Gui.Theme.palette.textSecondaryColor)) > 0, fit)
        verify(fit.indexOf(">120%</font>") > 0, fit)
    }

    function test_scaleMenuOffersOnlyLargerScales() {
        var window = makeView({})
        window.inputImageSourceWidth = 500
        window.paintedWidth = 600
        compare(Math.round(window.scalePercentBase), 120)
        compare(visibleScaleRows(window), ["Fit: 120%", "200%", "400%"])
        compare(window.scaleBox.currentValue, "Fit")
        window.chooseScale(3)
        fuzzyCompare(window.zoom, 200 / 120, 0.0001)
        compare(window.scaleBox.currentValue, "200%")
        compare(window.scaleBox.forcedMenuIndexСhecked, 3)
        window.chooseScale(0)
        compare(window.zoom, 1)
        compare(window.scaleBox.currentValue, "Fit")
    }

    // No picture read, no fitted scale: a scale chosen from the menu keeps the
    // picture fitted rather than dividing by nothing.
    function test_scaleChosenWithoutAReadPictureKeepsItFitted() {
        var window = makeView({})
        compare(window.scalePercentBase, 0)
        window.chooseScale(3)
        compare(window.zoom, 1)
        compare(window.dragX, 0)
        compare(window.dragY, 0)
        compare(window.scaleBox.forcedMenuIndexСhecked, 3)
    }

    // The divider follows the hand within the picture area and stops at its edges.
    function test_dividerStaysWithinTheArea() {
        var window = makeView({})
        var handle = findChild(window, "dividerHandle")
        var width = window.pictureArea.width
        mouseDrag(handle, handle.width / 2, handle.height / 2, 100, 0)
        verify(window.splitPosition > width / 2 && window.splitPosition < width, window.splitPosition)
        mouseDrag(handle, handle.width / 2, handle.height / 2, width, 0)
        compare(window.splitPosition, width)
        mouseDrag(handle, handle.width / 2, handle.height / 2, -2 * width, 0)
        compare(window.splitPosition, 0)
    }

    function test_zoomKeysStepByATenthAndStopAtFit() {
        var window = makeView({})
        window.inputImageSourceWidth = 500
        window.paintedWidth = 600
        window.chooseScale(3)
        keySequence(StandardKey.ZoomOut)
        fuzzyCompare(window.zoom, 200 / 120 - 0.1, 0.0001)
        compare(window.scaleBox.forcedMenuIndexСhecked, -1)
        window.zoom = 1.05
        keySequence(StandardKey.ZoomOut)
        compare(window.zoom, 1, "never below fitted")
        keySequence(StandardKey.ZoomOut)
        compare(window.zoom, 1)
        keySequence(StandardKey.ZoomIn)
        fuzzyCompare(window.zoom, 1.1, 0.0001)
        keySequence(StandardKey.ZoomIn)
        fuzzyCompare(window.zoom, 1.2, 0.0001)
    }

    function test_modeChangeResetsZoomAndOffsets_data() {
        return [
            { tag: "one screen", button: "modeButton0", mode: 0 },
            { tag: "two screens", button: "modeButton1", mode: 1 }
        ]
    }

    function test_modeChangeResetsZoomAndOffsets(data) {
        var window = makeView()
        tryVerify(function() { return window.paintedWidth > 0 })
        window.zoom = 2
        window.dragX = 30
        window.dragY = -20
        window.scaleBox.forcedMenuIndexСhecked = 4
        mouseClick(findChild(window, data.button))
        compare(window.screenState, data.mode)
        compare(window.zoom, 1)
        compare(window.dragX, 0)
        compare(window.dragY, 0)
        compare(window.scaleBox.forcedMenuIndexСhecked, 0)
        compare(window.originalSwitch.visible, data.mode === 0)
        tryVerify(function() { return window.paintedWidth > 0 }, 5000, "the new reference is measured")
    }

    function test_panMovesOnlyWhileZoomed() {
        var window = makeView()
        tryVerify(function() { return window.paintedWidth > 0 })
        var area = findChild(window, "panArea")
        mouseDrag(area, 100, 100, 40, 30)
        compare(window.dragX, 0, "fitted pictures do not move")
        window.zoom = 2
        mouseDrag(area, 100, 100, 40, 30)
        verify(window.dragX > 0)
        verify(window.dragY > 0)
        window.zoom = 1
        compare(window.dragX, 0)
        compare(window.dragY, 0)
    }

    function test_zoomRescalesTheOffsets() {
        var window = makeView()
        tryVerify(function() { return window.paintedWidth > 0 })
        window.zoom = 2
        window.dragX = 40
        window.dragY = 10
        window.zoom = 3
        fuzzyCompare(window.dragX, 60, 0.001)
        fuzzyCompare(window.dragY, 15, 0.001)
    }

    function test_fullScreenButtonTogglesTheMode() {
        var window = makeView()
        var button = window.fullScreenButton
        compare(button.tooltipText, "Full-Screen Mode")
        compare(String(button.iconSource), "qrc:/image/full-screen.png")
        mouseClick(button)
        verify(window.fullScreen)
        compare(button.tooltipText, "Exit Full-Screen Mode")
        compare(String(button.iconSource), "qrc:/image/exit-full-screen.png")
        tryCompare(window, "height", testCase.height - 22)
        compare(window.width, testCase.width)
    }

    function test_escapeAsksToClose() {
        var window = makeView()
        var closes = 0
        window.closeRequested.connect(function() { ++closes })
        keyClick(Qt.Key_Escape)
        compare(closes, 1)
    }
}
