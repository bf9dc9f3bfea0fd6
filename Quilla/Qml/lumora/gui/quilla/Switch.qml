import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A small on/off switch.
T.Switch {
    id: control

    readonly property bool containsMouse: hovered

    implicitWidth: 32
    implicitHeight: 16
    padding: 0
    spacing: 0
    hoverEnabled: true
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity

    indicator: Rectangle {
        width: 32
        height: 16
        radius: 40
        color: control.checked ? Gui.Theme.palette.primaryColor : Gui.Theme.palette.mediumGrayBaseColorWithAlpha
        Behavior on color { ColorAnimation { duration: 150 } }

        Rectangle {
            id: knob
            width: 12
            height: 12
            radius: 6
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: Gui.Theme.palette.whiteBaseColor
            Behavior on x { NumberAnimation { duration: 150 } }
        }
    }
    contentItem: null

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
