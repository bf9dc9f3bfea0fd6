import QtQuick 2.15
import lumora.gui 1.0 as Gui

// An information icon that explains something through the window tooltip.
Rectangle {
    id: root

    property url iconSource: "qrc:/image/info.png"
    property string tooltipText
    property int tooltipAlign: Qt.AlignHCenter
    property int tooltipVAlign: Qt.AlignBottom
    property color normalColor: Gui.Theme.palette.textSecondaryColor
    property color hoveredColor: Gui.Theme.palette.textColor
    property color backgroundHoveredColor: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.mediumGrayBaseColorWithAlpha
                                                                       : Gui.Theme.palette.listHoveredColor
    readonly property bool containsMouse: mouseArea.containsMouse
    readonly property color currentColor: containsMouse ? hoveredColor : normalColor

    signal clicked()

    implicitWidth: 20
    implicitHeight: 20
    radius: height / 2
    color: containsMouse && !Qt.colorEqual(hoveredColor, "transparent") ? backgroundHoveredColor : "transparent"
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity

    Gui.ColoredImage {
        anchors.centerIn: parent
        source: root.iconSource
        color: Qt.colorEqual(root.currentColor, "transparent") ? "#00000000" : root.currentColor
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onEntered: {
            if (root.tooltipText !== "" && typeof windowTooltip !== "undefined" && windowTooltip)
                windowTooltip.showTooltip(root.tooltipText, root, root.tooltipAlign, root.tooltipVAlign, true)
        }
        onExited: root.hideTooltip()
        onCanceled: root.hideTooltip()
        onClicked: root.clicked()
    }

    function hideTooltip() {
        if (typeof windowTooltip !== "undefined" && windowTooltip)
            windowTooltip.hideTooltip()
    }
}
