import QtQuick 2.15
import "."

// An icon button whose image is painted in the colour of its state.
Item {
    id: root

    property alias iconSource: image.source
    property alias iconWidth: image.width
    property alias iconHeight: image.height
    property alias iconSourceWidth: image.sourceSize.width
    property alias iconSourceHeight: image.sourceSize.height
    property alias iconRotation: image.rotation
    property alias cursorShape: mouseArea.cursorShape
    property color normalColor: Theme.palette.textSecondaryColor
    property color hoveredColor: Theme.palette.textColor
    property color pressedColor: Theme.palette.textColor
    property alias propagateComposedEvents: mouseArea.propagateComposedEvents
    readonly property alias containsMouse: mouseArea.containsMouse
    readonly property alias containsPress: mouseArea.containsPress
    property string tooltipText
    property int tooltipAlign: Qt.AlignHCenter
    property int tooltipVAlign: Qt.AlignBottom

    // The colour of the current interaction and whether the overlay paints it.
    readonly property color currentColor: !enabled ? normalColor
                                                   : mouseArea.pressed ? pressedColor
                                                   : mouseArea.containsMouse ? hoveredColor : normalColor
    readonly property bool painted: !enabled || !Qt.colorEqual(currentColor, "transparent")

    signal clicked(var mouse)

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight
    opacity: enabled ? 1 : Theme.palette.disabledOpacity

    function showTooltip() {
        if (tooltipText !== "" && typeof windowTooltip !== "undefined" && windowTooltip)
            windowTooltip.showTooltip(tooltipText, root, tooltipAlign, tooltipVAlign)
    }
    function hideTooltip() {
        if (typeof windowTooltip !== "undefined" && windowTooltip)
            windowTooltip.hideTooltip()
    }

    Image {
        id: image
        anchors.centerIn: parent
        width: root.width
        height: root.height
        asynchronous: true
        visible: !root.painted
    }

    ColoredImage {
        anchors.fill: image
        rotation: image.rotation
        source: image.source
        sourceSize: image.sourceSize
        visible: root.painted && root.currentColor.a > 0
        color: root.currentColor
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: root.showTooltip()
        onExited: root.hideTooltip()
        onCanceled: root.hideTooltip()
        onPressed: root.hideTooltip()
        onClicked: {
            root.forceActiveFocus()
            root.clicked(mouse)
            mouse.accepted = !propagateComposedEvents
        }
    }
}
