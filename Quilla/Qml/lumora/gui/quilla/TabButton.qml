import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A tab of the side bar: icon and title, highlighted while selected.
T.Button {
    id: control

    property string title
    property url iconSource
    property bool isSelected: false
    property bool clickable: !isSelected
    property color textColor: Gui.Theme.palette.textColor
    property color buttonPressedColor: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.listPressedColor
                                                                   : Gui.Theme.palette.grayFixedBaseColor
    property color buttonHoveredColor: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.listHoveredColor
                                                                   : Gui.Theme.palette.grayFixedBaseColorWithAlpha
    property real textPressedOpacity: 1

    text: title
    implicitWidth: 168
    implicitHeight: 40
    padding: 0
    hoverEnabled: true
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    font.weight: isSelected ? Font.DemiBold : Font.Normal

    background: Rectangle {
        radius: 2
        color: control.isSelected || (control.clickable && control.down) ? control.buttonPressedColor
             : control.clickable && control.hovered ? control.buttonHoveredColor : "transparent"
    }

    contentItem: Row {
        leftPadding: 8
        spacing: 12
        opacity: control.down && control.clickable ? control.textPressedOpacity : 1

        Gui.ColoredImage {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            source: control.iconSource
            visible: String(control.iconSource) !== ""
            color: control.textColor
            opacity: control.enabled ? 1 : Gui.Theme.palette.disabledOpacity
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, control.width - x - 8)
            text: control.title
            font: control.font
            color: control.textColor
            elide: Text.ElideRight
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: control.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
