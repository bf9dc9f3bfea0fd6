import QtQuick 2.15
import lumora.gui 1.0 as Gui

// One step of an introduction: a picture, a description and two buttons.
Item {
    id: root

    property url imageSource
    property string description
    property string primaryText
    property string secondaryText

    signal primaryClicked()
    signal secondaryClicked()

    implicitWidth: 480
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        spacing: 16

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.imageSource
            visible: String(root.imageSource) !== ""
        }
        Label {
            width: parent.width
            text: root.description
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            SecondaryButton {
                text: root.secondaryText
                visible: text !== ""
                onClicked: root.secondaryClicked()
            }
            PrimaryButton {
                text: root.primaryText
                visible: text !== ""
                onClicked: root.primaryClicked()
            }
        }
    }
}
