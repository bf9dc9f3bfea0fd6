import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui
import lumora.gui 1.1 as Gui11

// Painted icons with the software renderer (QT_QUICK_BACKEND=software on Xvfb),
// which draws no shader effects: each is drawn in its colour through the
// picture's alpha. The picture is black on its left half, clear on the right.
TestCase {
    id: testCase
    name: "SoftwareIcons"
    width: 200
    height: 100
    visible: true
    when: windowShown

    readonly property string halfUrl: "file://" + testSourceDir + "/data/half.png"

    Component {
        id: host
        Rectangle {
            width: 40
            height: 40
            color: "white"
        }
    }
    Component {
        id: coloredImage
        Gui.ColoredImage { anchors.fill: parent; source: testCase.halfUrl }
    }
    Component {
        id: iconButton11
        Gui11.IconButton {
            anchors.fill: parent
            iconSource: testCase.halfUrl
            normalColor: "#ff0000"
            hoveredColor: "#0000ff"
        }
    }
    Component {
        id: iconButton10
        Gui.IconButton { anchors.fill: parent; iconSource: testCase.halfUrl; normalColor: "#ff0000" }
    }

    function test_paintedWithTheSoftwareRenderer_data() {
        return [
            { tag: "coloredImage", component: coloredImage, properties: { color: Qt.rgba(1, 0, 0, 0.5) },
              left: Qt.rgba(1, 0.5, 0.5, 1) },
            { tag: "coloredImageOpaque", component: coloredImage, properties: { color: "#00ff00" },
              left: Qt.rgba(0, 1, 0, 1) },
            { tag: "coloredImageUnpainted", component: coloredImage, properties: {}, left: Qt.rgba(0, 0, 0, 1) },
            { tag: "iconButton", component: iconButton11, properties: {}, left: Qt.rgba(1, 0, 0, 1) },
            { tag: "iconButtonHovered", component: iconButton11, properties: {}, hover: true,
              left: Qt.rgba(0, 0, 1, 1) },
            { tag: "firstIconButton", component: iconButton10, properties: {}, left: Qt.rgba(1, 0, 0, 1) }
        ]
    }

    function test_paintedWithTheSoftwareRenderer(data) {
        compare(GraphicsInfo.api, GraphicsInfo.Software)
        var frame = createTemporaryObject(host, testCase)
        var icon = createTemporaryObject(data.component, frame, data.properties)
        if (data.hover)
            mouseMove(frame, 10, 20)
        else
            mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        waitForRendering(frame)
        var image
        tryVerify(function() {
            image = grabImage(frame)
            return !Qt.colorEqual(image.pixel(10, 20), "white")
        }, 3000, "the icon is drawn")
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/software-icon-" + data.tag + ".png")
        var left = image.pixel(10, 20)
        fuzzyCompare(left.r, data.left.r, 0.03)
        fuzzyCompare(left.g, data.left.g, 0.03)
        fuzzyCompare(left.b, data.left.b, 0.03)
        // The picture's clear half stays clear.
        verify(Qt.colorEqual(image.pixel(30, 20), "white"), "right half " + image.pixel(30, 20))
    }
}
