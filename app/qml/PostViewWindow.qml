import QtQuick 2.15
import QtQuick.Window 2.15
import lumora.gui 1.1 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// The compare view: the original and the compressed picture with a movable
// divider, side by side, or one at a time; zoom and pan over both.
FocusScope {
    id: root

    enum ScreenState {
        OneScreen,
        TwoScreen,
        SplitScreen
    }

    property var currentItem: null
    property int screenState: PostViewWindow.ScreenState.SplitScreen
    property bool fullScreen: false
    property real zoom: 1.0
    property real previousZoom: 1.0
    property real dragX: 0
    property real dragY: 0
    property real paintedWidth: 0
    property real paintedHeight: 0
    property real inputImageSourceWidth: 0
    readonly property real scalePercentBase: inputImageSourceWidth > 0 ? paintedWidth / inputImageSourceWidth * 100 : 0
    property real scalePercent: scalePercentBase * zoom
    // Where the divider stands in split mode, from the area's left edge.
    property real splitPosition: pictureArea.width / 2

    readonly property real windowWidth: Window.window ? Window.window.width : 800
    readonly property real windowHeight: Window.window ? Window.window.height : 627
    readonly property real areaWidth: fullScreen ? width - 48 : 752
    readonly property real areaHeight: fullScreen ? height - 125 : 413
    readonly property string inputPath: currentItem ? currentItem.inputPath : ""
    readonly property string outputPath: currentItem ? currentItem.outputPath : ""
    // The pictures come decoded by the program's picture decoder, under the
    // rules an input's decode keeps; none is read by Qt in this process.
    readonly property string inputSource: pictureSource(inputPath)
    readonly property string outputSource: pictureSource(outputPath)
    readonly property alias modalWindow: modalWindow
    readonly property alias scaleBox: scaleBox
    readonly property alias originalSwitch: originalSwitch
    readonly property alias fullScreenButton: fullScreenButton
    readonly property alias descriptionLabel: descriptionLabel
    readonly property alias pictureArea: pictureArea
    readonly property Item referenceImage: screenState === PostViewWindow.ScreenState.TwoScreen ? twoInput
                                         : screenState === PostViewWindow.ScreenState.OneScreen
                                           ? (originalSwitch.checked ? oneInput : oneOutput)
                                           : splitOutput
    // The rows of the scale menu: fitted, then the fixed scales above it.
    readonly property var scaleChoices: [0, 50, 100, 200, 400]
    readonly property var scaleEntries: {
        var base = Math.round(scalePercentBase)
        // The fitted scale's number in the secondary text colour.
        var entries = [{ text: qsTr("Fit") + ": <font color=\"" + Gui.Theme.palette.textSecondaryColor + "\">"
                               + base + "%</font>" }]
        for (var i = 1; i < scaleChoices.length; ++i)
            entries.push({ text: scaleChoices[i] + "%", visible: scalePercentBase < scaleChoices[i] })
        return entries
    }

    signal closeRequested()

    function pictureSource(path) {
        return path !== "" ? "image://comparePictureProvider/" + path : ""
    }

    function description() {
        if (!currentItem)
            return ""
        var parts = [currentItem.inputExtension.toUpperCase(), currentItem.inputSize, "→",
                     currentItem.outputExtension.toUpperCase(), currentItem.outputSize]
        if (currentItem.savings > 0)
            parts.push("· " + qsTr("%n% of space saved", "", currentItem.savings))
        return parts.join(" ")
    }

    function chooseScale(index) {
        zoom = index === 0 || scalePercentBase <= 0 ? 1 : scaleChoices[index] / scalePercentBase
        scaleBox.forcedMenuIndexСhecked = index
    }

    function zoomIn() {
        zoom += 0.1
        scaleBox.forcedMenuIndexСhecked = -1
    }

    function zoomOut() {
        zoom = zoom >= 1.1 ? zoom - 0.1 : 1
        scaleBox.forcedMenuIndexСhecked = -1
    }

    function isFitted() {
        return Math.abs(zoom - 1) < Number.EPSILON
    }

    // How far the picture may move from the centre on one axis.
    function panLimit(painted, area) {
        return Math.abs((zoom * painted - area) / 2)
    }

    function limitedOffset(offset, limit) {
        return Math.max(-limit, Math.min(limit, offset))
    }

    function updatePaintedSize() {
        var image = referenceImage
        if (!image || image.status !== Image.Ready)
            return
        var oldWidth = paintedWidth
        paintedWidth = image.paintedWidth
        paintedHeight = image.paintedHeight
        // Keep the picture's scale when the area changes while zoomed.
        if (!isFitted() && oldWidth > 0 && paintedWidth > 0 && oldWidth !== paintedWidth) {
            zoom = Math.max(1, oldWidth / paintedWidth * zoom)
            dragX = limitedOffset(dragX, panLimit(paintedWidth, pictureArea.width))
            dragY = limitedOffset(dragY, panLimit(paintedHeight, pictureArea.height))
        }
    }

    onZoomChanged: {
        if (isFitted()) {
            dragX = 0
            dragY = 0
        } else if (previousZoom > 0) {
            var ratio = zoom / previousZoom
            var x = limitedOffset(dragX * ratio, panLimit(paintedWidth, pictureArea.width))
            var y = limitedOffset(dragY * ratio, panLimit(paintedHeight, pictureArea.height))
            dragX = x * dragX < 0 ? 0 : x
            dragY = y * dragY < 0 ? 0 : y
        }
        previousZoom = zoom
    }

    onScreenStateChanged: {
        zoom = 1
        dragX = 0
        dragY = 0
        paintedWidth = 0
        paintedHeight = 0
        scaleBox.forcedMenuIndexСhecked = 0
        Qt.callLater(updatePaintedSize)
    }

    onReferenceImageChanged: Qt.callLater(updatePaintedSize)

    implicitWidth: fullScreen ? windowWidth : 800
    implicitHeight: fullScreen ? windowHeight - 22 : Math.min(windowHeight - 90, 537)
    width: implicitWidth
    height: implicitHeight
    focus: true

    Behavior on implicitHeight {
        NumberAnimation { duration: 100 }
    }

    Keys.onPressed: {
        if (event.matches(StandardKey.ZoomIn) || (event.key === Qt.Key_Equal && (event.modifiers & Qt.ControlModifier))) {
            zoomIn()
            event.accepted = true
        } else if (event.matches(StandardKey.ZoomOut)) {
            zoomOut()
            event.accepted = true
        }
    }

    QuillaGui.ModalWindow {
        id: modalWindow
        anchors.fill: parent
        title: root.currentItem ? root.currentItem.title : ""
        backButtonVisible: false
        shadowEnabled: false
        radius: root.fullScreen ? 0 : 4
        titleTopMargin: 24
        onCloseRequested: root.closeRequested()
    }

    // A picture fitted into the area, zoomed and panned. Reduced on screen it
    // is drawn from a copy read at the drawn size (an area-averaging reduction)
    // rather than sampled from the whole picture, which shows stripes that are
    // not in the image; the whole picture shows until the copy is ready.
    component PictureImage: Item {
        id: picture

        property alias source: whole.source
        readonly property alias status: whole.status
        readonly property alias paintedWidth: whole.paintedWidth
        readonly property alias paintedHeight: whole.paintedHeight
        // The shorter side as drawn, in the screen's pixels (to compare with the
        // picture's) and in the item's units.
        readonly property int drawnSide: Math.ceil(Math.min(whole.paintedWidth, whole.paintedHeight) * root.zoom
                                                   * Screen.devicePixelRatio)
        readonly property int drawnUnits: Math.ceil(drawnSide / Screen.devicePixelRatio)
        readonly property bool reduced: whole.status === Image.Ready && drawnSide > 0
                                        && drawnSide < Math.min(whole.implicitWidth, whole.implicitHeight)
        readonly property alias reducedImage: reducedCopy

        width: pictureArea.width
        height: pictureArea.height
        implicitWidth: whole.implicitWidth
        implicitHeight: whole.implicitHeight
        scale: root.zoom
        transform: Translate { x: root.dragX; y: root.dragY }
        onPaintedWidthChanged: {
            if (picture === root.referenceImage)
                root.updatePaintedSize()
        }
        onStatusChanged: {
            if (picture === root.referenceImage)
                root.updatePaintedSize()
        }

        Image {
            id: whole
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            autoTransform: true
            asynchronous: true
            cache: false
            smooth: true
            visible: !reducedCopy.visible
        }
        Image {
            id: reducedCopy
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            autoTransform: true
            asynchronous: true
            cache: false
            smooth: true
            // A fitted picture is read to cover the source size: a square of the
            // shorter side gives the drawn size, whichever way the picture turns.
            // Given in the item's units: Qt asks the provider for it times the
            // screen's pixel ratio.
            sourceSize: Qt.size(picture.drawnUnits, picture.drawnUnits)
            source: picture.reduced ? whole.source : ""
            visible: picture.reduced && status === Image.Ready
        }
        // A picture that failed hides what lies beneath (the split view's
        // output), so that it is not taken for the picture that failed.
        Rectangle {
            objectName: "failedCover"
            anchors.fill: parent
            color: pictureArea.color
            visible: whole.status === Image.Error
        }
    }

    // Said over the visible part of a picture that failed, fixed on screen
    // whatever the zoom and pan; the reason is in the log.
    component FailedText: QuillaGui.Label {
        objectName: "failedText"
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 32)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("This picture cannot be shown")
        color: Gui.Theme.palette.textSecondaryColor
    }

    Rectangle {
        id: pictureArea
        objectName: "pictureArea"
        x: 24
        y: modalWindow.headerHeight
        width: root.areaWidth
        height: root.areaHeight
        color: Gui.Theme.palette.grayBackgroundColor !== undefined ? Gui.Theme.palette.grayBackgroundColor
                                                                   : "#C4C4C4"
        clip: true

        Item {
            id: splitView
            anchors.fill: parent
            visible: root.screenState === PostViewWindow.ScreenState.SplitScreen

            PictureImage {
                id: splitOutput
                objectName: "splitOutput"
                source: splitView.visible ? root.outputSource : ""
                onStatusChanged: {
                    if (status === Image.Ready && root.screenState === PostViewWindow.ScreenState.SplitScreen)
                        root.inputImageSourceWidth = implicitWidth
                }
            }
            Item {
                width: root.splitPosition
                height: parent.height
                clip: true
                PictureImage {
                    id: splitInput
                    objectName: "splitInput"
                    source: splitView.visible ? root.inputSource : ""
                }
                FailedText {
                    visible: splitInput.status === Image.Error
                }
            }
            Item {
                x: root.splitPosition
                width: parent.width - root.splitPosition
                height: parent.height
                clip: true
                FailedText {
                    visible: splitOutput.status === Image.Error
                }
            }
        }

        Item {
            id: twoView
            anchors.fill: parent
            visible: root.screenState === PostViewWindow.ScreenState.TwoScreen

            Item {
                width: parent.width / 2 - 1
                height: parent.height
                clip: true
                PictureImage {
                    id: twoInput
                    objectName: "twoInput"
                    width: parent.width
                    source: twoView.visible ? root.inputSource : ""
                }
                FailedText {
                    visible: twoInput.status === Image.Error
                }
            }
            Item {
                x: parent.width / 2 + 1
                width: parent.width / 2 - 1
                height: parent.height
                clip: true
                PictureImage {
                    id: twoOutput
                    objectName: "twoOutput"
                    width: parent.width
                    source: twoView.visible ? root.outputSource : ""
                }
                FailedText {
                    visible: twoOutput.status === Image.Error
                }
            }
            Rectangle {
                x: parent.width / 2 - 1
                width: 2
                height: parent.height
                color: "white"
            }
        }

        Item {
            id: oneView
            anchors.fill: parent
            visible: root.screenState === PostViewWindow.ScreenState.OneScreen

            PictureImage {
                id: oneOutput
                objectName: "oneOutput"
                visible: !originalSwitch.checked
                source: oneView.visible ? root.outputSource : ""
            }
            PictureImage {
                id: oneInput
                objectName: "oneInput"
                visible: originalSwitch.checked
                source: oneView.visible && originalSwitch.checked ? root.inputSource : ""
            }
            FailedText {
                visible: (originalSwitch.checked ? oneInput : oneOutput).status === Image.Error
            }
        }

        MouseArea {
            id: panArea
            objectName: "panArea"
            property point last

            anchors.fill: parent
            cursorShape: root.isFitted() ? Qt.ArrowCursor : pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: last = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                if (!pressed || root.isFitted())
                    return
                var x = root.dragX + mouse.x - last.x
                var y = root.dragY + mouse.y - last.y
                if (Math.abs(x) < Math.abs((pictureArea.width - root.paintedWidth * root.zoom) / 2))
                    root.dragX = x
                if (Math.abs(y) < Math.abs((pictureArea.height - root.paintedHeight * root.zoom) / 2))
                    root.dragY = y
                last = Qt.point(mouse.x, mouse.y)
            }
        }

        Rectangle {
            id: divider
            objectName: "divider"
            visible: splitView.visible
            x: root.splitPosition - 1
            width: 2
            height: parent.height
            color: "white"

            Rectangle {
                id: handle
                objectName: "dividerHandle"
                anchors.centerIn: parent
                width: 48
                height: 48
                radius: 24
                color: "white"

                Image {
                    anchors.centerIn: parent
                    source: "qrc:/image/arrow-right-left-24.png"
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                    onPressed: Gui.GlobalMouse.setGlobalCursorShape(Qt.ClosedHandCursor)
                    onReleased: Gui.GlobalMouse.restoreCursorShape()
                    onCanceled: Gui.GlobalMouse.restoreCursorShape()
                    onPositionChanged: {
                        if (!pressed)
                            return
                        var x = mapToItem(pictureArea, mouse.x, mouse.y).x
                        root.splitPosition = Math.max(0, Math.min(pictureArea.width, x))
                    }
                }
            }
        }
    }

    Item {
        id: bottomRow
        anchors.left: pictureArea.left
        anchors.right: pictureArea.right
        anchors.top: pictureArea.bottom
        anchors.bottom: parent.bottom

        QuillaGui.Label {
            id: descriptionLabel
            objectName: "description"
            anchors.left: parent.left
            anchors.right: controls.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.description()
            textFormat: Text.PlainText
            color: Gui.Theme.palette.textSecondaryColor
            elide: Text.ElideRight
        }

        Row {
            id: controls
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            QuillaGui.TitledSwitch {
                id: originalSwitch
                objectName: "originalSwitch"
                anchors.verticalCenter: parent.verticalCenter
                title: qsTr("Original")
                checked: false
                visible: root.screenState === PostViewWindow.ScreenState.OneScreen
            }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Repeater {
                    model: [
                        { icon: "qrc:/image/one-screen.png", tip: qsTr("Split View"), mode: PostViewWindow.ScreenState.OneScreen },
                        { icon: "qrc:/image/split-screen.png", tip: qsTr("Slider View"), mode: PostViewWindow.ScreenState.SplitScreen },
                        { icon: "qrc:/image/two-screens.png", tip: qsTr("Side-By-Side View"), mode: PostViewWindow.ScreenState.TwoScreen }
                    ]
                    delegate: QuillaGui.IconButton {
                        objectName: "modeButton" + modelData.mode
                        iconSource: modelData.icon
                        tooltipText: modelData.tip
                        normalColor: root.screenState === modelData.mode ? Gui.Theme.palette.textColor
                                                                         : Gui.Theme.palette.textSecondaryColor
                        onClicked: root.screenState = modelData.mode
                    }
                }
            }

            QuillaGui.ComboBoxWithMenu {
                id: scaleBox
                objectName: "scaleBox"
                anchors.verticalCenter: parent.verticalCenter
                model: root.scaleEntries
                menuVAlign: Qt.AlignTop
                tooltipVisible: true
                tooltipText: qsTr("Scale")
                currentValue: Math.round(root.scalePercent) === Math.round(root.scalePercentBase)
                              ? qsTr("Fit") : Math.round(root.scalePercent) + "%"
                onIndexChanged: root.chooseScale(index)
            }

            QuillaGui.IconButton {
                id: fullScreenButton
                objectName: "fullScreenButton"
                anchors.verticalCenter: parent.verticalCenter
                iconSource: root.fullScreen ? "qrc:/image/exit-full-screen.png" : "qrc:/image/full-screen.png"
                tooltipText: root.fullScreen ? qsTr("Exit Full-Screen Mode") : qsTr("Full-Screen Mode")
                onClicked: root.fullScreen = !root.fullScreen
            }
        }
    }
}
