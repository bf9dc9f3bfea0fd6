import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A combo box drawn as a button: the button part emits buttonClicked, the arrow opens the list.
Gui.ComboBox {
    id: control

    property color backgroundColor: Gui.Theme.palette.primaryColor
    property color hoveredColor: Gui.Theme.palette.buttonHoveredColor
    property color pressedColor: Gui.Theme.palette.buttonPressedColor
    property string buttonText: displayText

    signal buttonClicked()

    implicitWidth: 200
    implicitHeight: 40
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    contentItemTextColor: Gui.Theme.palette.primaryTextColor
    indicatorColor: Gui.Theme.palette.primaryTextColor
    indicatorSource: popup.visible ? "qrc:/image/arrow-up.png" : "qrc:/image/arrow-down.png"

    background: Rectangle {
        radius: 2
        color: control.pressed ? control.pressedColor : control.hovered ? control.hoveredColor : control.backgroundColor
        opacity: control.enabled ? 1 : Gui.Theme.palette.disabledOpacity
    }

    MouseArea {
        // The button part: everything left of the arrow.
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width - control.indicator.width - 2 * control.rightPadding
        cursorShape: Qt.PointingHandCursor
        onClicked: control.buttonClicked()
    }
}
