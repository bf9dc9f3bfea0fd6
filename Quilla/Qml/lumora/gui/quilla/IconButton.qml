import QtQuick 2.15
import lumora.gui 1.1 as Gui

// An icon in a round background that shows while hovered or pressed.
Rectangle {
    id: root

    property alias iconSource: icon.iconSource
    property alias iconWidth: icon.iconWidth
    property alias iconHeight: icon.iconHeight
    property alias iconSourceWidth: icon.iconSourceWidth
    property alias iconSourceHeight: icon.iconSourceHeight
    property alias iconRotation: icon.iconRotation
    property alias cursorShape: mouseArea.cursorShape
    property alias normalColor: icon.normalColor
    property alias hoveredColor: icon.hoveredColor
    property alias pressedColor: icon.pressedColor
    property alias propagateComposedEvents: mouseArea.propagateComposedEvents
    property alias tooltipText: icon.tooltipText
    property alias tooltipAlign: icon.tooltipAlign
    property alias tooltipVAlign: icon.tooltipVAlign

    property bool backgroundVisible: true
    property color backgroundHoveredColor: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.mediumGrayBaseColorWithAlpha
                                                                       : Gui.Theme.palette.listHoveredColor
    property color backgroundPressedColor: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.darkGrayBaseColor
                                                                       : Gui.Theme.palette.listPressedColor
    readonly property real heightMargin: (height - icon.height) / 2
    readonly property real widthMargin: (width - icon.width) / 2
    readonly property bool containsMouse: mouseArea.containsMouse || icon.containsMouse
    readonly property bool containsPress: mouseArea.containsPress || icon.containsPress

    signal clicked(var mouse)

    function evenSize(size) {
        var rounded = Math.round(size)
        return rounded % 2 === 0 ? rounded : rounded + 1
    }

    implicitWidth: evenSize(icon.width * 1.4)
    implicitHeight: evenSize(icon.height * 1.4)
    radius: height / 2
    color: !backgroundVisible || !enabled ? "transparent"
           : containsPress ? backgroundPressedColor
           : containsMouse ? backgroundHoveredColor : "transparent"

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: icon.showTooltip()
        onExited: icon.hideTooltip()
        onCanceled: icon.hideTooltip()
        onPressed: icon.hideTooltip()
        onClicked: root.clicked(mouse)
    }

    Gui.IconButton {
        id: icon
        anchors.centerIn: parent
        normalColor: Gui.Theme.palette.textColor
        cursorShape: mouseArea.cursorShape
        onClicked: root.clicked(mouse)
    }
}
