import QtQuick 2.15
import QtQuick.Controls 1.4 as C1
import QtTest 1.2
import lumora.gui 1.0 as Gui

// Pixel checks of overlays and masks, which need real GL rendering.
TestCase {
    id: testCase
    name: "Rendering"
    width: 640
    height: 400
    visible: true
    when: windowShown

    readonly property string iconUrl: "file://" + testSourceDir + "/data/icon.png"

    function save(image, name) {
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/" + name + ".png")
    }

    Rectangle {
        id: whiteBackground
        width: 40
        height: 40
        color: "white"
        Gui.ColoredImage {
            id: halfRed
            anchors.fill: parent
            source: testCase.iconUrl
            color: Qt.rgba(1, 0, 0, 0.5)
        }
    }

    function test_coloredImageHalfAlpha() {
        tryCompare(halfRed, "status", Image.Ready)
        waitForRendering(whiteBackground)
        var image = grabImage(whiteBackground)
        save(image, "colored-image")
        var pixel = image.pixel(20, 20)
        // Red at half opacity over white.
        fuzzyCompare(pixel.r, 1.0, 0.02)
        fuzzyCompare(pixel.g, 0.5, 0.03)
        fuzzyCompare(pixel.b, 0.5, 0.03)
    }

    Rectangle {
        id: aboutHost
        x: 60
        width: about.width
        height: about.height
        Loader {
            id: aboutLoader
            source: "qrc:/gui/qml/lumora/gui/About.qml"
            onLoaded: item.about = fakeAbout
        }
    }
    readonly property Item about: aboutLoader.item

    QtObject {
        id: fakeAbout
        property string name: "Pixshrink"
        property string version: "1.2.3"
        property string years: "2020-2026"
        property string company: "Example Works"
    }

    function test_aboutBoxScreenshot() {
        compare(about.dialogTitle, "About Pixshrink")
        compare(about.dialogResizable, false)
        compare(about.archString, "")
        verify(about.width > 120)
        waitForRendering(aboutHost)
        var image = grabImage(aboutHost)
        save(image, "about")
        verifyNotBlank(image, about.width, about.height)
    }

    Rectangle {
        id: windowHost
        y: 150
        width: 400
        height: 240
        Gui.ApplicationWindow {
            id: appWindow
            anchors.fill: parent
            menuBar: C1.MenuBar {
                C1.Menu { title: "File"; C1.MenuItem { text: "Open" } }
                C1.Menu { title: "Help"; C1.MenuItem { text: "About" } }
            }
            toolBar: Rectangle { height: 30; width: 400; color: "#4090db" }
            Rectangle { anchors.fill: parent; anchors.margins: 10; color: "#f7f7f8"; border.color: "#888" }
        }
    }

    function test_applicationWindowScreenshot() {
        waitForRendering(windowHost)
        var image = grabImage(windowHost)
        save(image, "application-window")
        verifyNotBlank(image, windowHost.width, windowHost.height)
        // The menu bar row is drawn above the tool bar.
        var bar = appWindow.menuBar.__contentItem
        verify(bar.height > 10)
        var toolBarPixel = image.pixel(200, bar.height + 15)
        verify(Qt.colorEqual(toolBarPixel, "#4090db"), "tool bar pixel " + toolBarPixel)
    }

    // Not blank: more than one colour among a grid of samples.
    function verifyNotBlank(image, width, height) {
        var colours = {}
        for (var x = 2; x < width; x += 7)
            for (var y = 2; y < height; y += 5)
                colours[image.pixel(x, y).toString()] = true
        verify(Object.keys(colours).length > 2, "only " + Object.keys(colours).length + " colours")
    }
}
