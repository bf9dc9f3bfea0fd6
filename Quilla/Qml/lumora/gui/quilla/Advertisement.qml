import QtQuick 2.15
import lumora.gui 1.0 as Gui

// The advertisement banner of the main window: an optional picture, the link
// text and a close button. The text is rich text as the receiver escaped it;
// every activation goes through clicked(), never straight to a browser.
Rectangle {
    id: root

    property string url
    property string text
    property string image
    readonly property alias imageSource: banner.source

    signal closeClicked()
    signal clicked()

    implicitHeight: 56
    radius: 4
    color: Gui.Theme.palette.popupBackgroundColor
    border.color: Gui.Theme.palette.borderColor

    MouseArea {
        objectName: "advertisementArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: closeButton.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Image {
            id: banner
            height: root.height - 16
            width: status === Image.Ready ? height * implicitWidth / Math.max(1, implicitHeight) : 0
            anchors.verticalCenter: parent.verticalCenter
            fillMode: Image.PreserveAspectFit
            source: root.image
            visible: root.image !== ""
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - banner.width - parent.spacing
            text: root.text
            textFormat: Text.RichText
            elide: Text.ElideRight
            onLinkActivated: root.clicked()
        }
    }

    IconButton {
        id: closeButton
        objectName: "advertisementCloseButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        iconSource: "qrc:/image/cross.png"
        onClicked: root.closeClicked()
    }
}
