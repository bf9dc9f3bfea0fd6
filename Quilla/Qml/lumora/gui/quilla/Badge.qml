import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A small rounded tag.
Item {
    id: root

    property color backgroundColor: Gui.Theme.palette.baseColor
    property real backgroundOpacity: 1
    default property alias content: background.data

    implicitWidth: 25
    implicitHeight: 15

    Rectangle {
        id: background
        anchors.fill: parent
        radius: 2
        color: root.backgroundColor
        opacity: root.backgroundOpacity
    }
}
