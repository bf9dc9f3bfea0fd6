import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A switch drawn as a picture, with a tooltip.
T.Switch {
    id: control

    property url imageSource
    property color checkedColor: Gui.Theme.palette.primaryColor
    property color uncheckedColor: Gui.Theme.palette.textSecondaryColor
    property string tooltipText
    property int tooltipAlign: Qt.AlignHCenter

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight
    padding: 0
    hoverEnabled: true
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    indicator: null
    contentItem: Gui.ColoredImage {
        id: image
        source: control.imageSource
        color: control.checked ? control.checkedColor : control.uncheckedColor
    }

    onHoveredChanged: {
        if (typeof windowTooltip === "undefined" || !windowTooltip)
            return
        if (hovered && tooltipText !== "")
            windowTooltip.showTooltip(tooltipText, control, tooltipAlign, Qt.AlignBottom)
        else
            windowTooltip.hideTooltip()
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
