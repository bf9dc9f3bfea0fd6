import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A rounded thumbnail with an error mark.
Item {
    id: root

    property url source
    property bool error: false
    property real radius: 4

    implicitWidth: 56
    implicitHeight: 56

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Gui.Theme.palette.placeholderColor
        clip: true
        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: root.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
    }

    Image {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: -4
        source: "qrc:/image/exclamation.png"
        visible: root.error
    }
}
