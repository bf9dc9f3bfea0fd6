import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A block button of the control panel: a 20 by 20 icon over its text.
Rectangle {
    id: root

    property string text
    property url image
    readonly property alias pressed: mouseArea.pressed

    signal clicked()

    implicitWidth: 160
    implicitHeight: 76
    radius: 4
    color: mouseArea.pressed ? Gui.Theme.palette.pressedLightBaseColor
                             : mouseArea.containsMouse ? Gui.Theme.palette.hoveredLightBaseColor
                                                       : Gui.Theme.palette.lightBaseColor

    Column {
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 8

        Gui.ColoredImage {
            objectName: "icon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 20
            height: 20
            sourceSize: Qt.size(20, 20)
            source: root.image
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.text
            color: Gui.Theme.palette.textColor
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
