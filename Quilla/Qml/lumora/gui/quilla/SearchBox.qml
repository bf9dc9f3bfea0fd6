import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A text field with a search icon and a button that clears it.
Gui.TextField {
    id: root

    signal cleared()

    implicitWidth: 240
    implicitHeight: 32
    leftPadding: searchIcon.width + 16
    rightPadding: clearButton.width + 12
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize

    background: Rectangle {
        radius: 2
        color: Gui.Theme.palette.lightBaseColor
        border.width: 1
        border.color: Gui.Theme.palette.borderColor
    }

    Gui.ColoredImage {
        id: searchIcon
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/image/search.png"
        color: Gui.Theme.palette.textSecondaryColor
    }

    IconButton {
        id: clearButton
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text !== ""
        iconSource: "qrc:/image/cross.png"
        tooltipText: qsTr("Clear")
        onClicked: {
            root.clear()
            root.cleared()
        }
    }
}
