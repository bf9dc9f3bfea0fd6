import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A radio button: a ring with a dot while checked, the text and an optional description.
T.RadioButton {
    id: control

    property string description
    property color textColor: Gui.Theme.palette.textColor

    implicitWidth: leftPadding + contentItem.implicitWidth
    implicitHeight: Math.max(indicator.height, contentItem.implicitHeight)
    padding: 0
    spacing: 8
    leftPadding: indicator.width + spacing
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity

    indicator: Rectangle {
        x: 0
        y: (control.height - height) / 2
        width: 20
        height: 20
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.whiteBaseColor : Gui.Theme.palette.blackBaseColor

        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            visible: control.checked
            color: parent.border.color
        }
    }

    contentItem: Row {
        spacing: 4
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.textColor
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: control.description
            color: Gui.Theme.palette.textSecondaryColor
            visible: text !== ""
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
