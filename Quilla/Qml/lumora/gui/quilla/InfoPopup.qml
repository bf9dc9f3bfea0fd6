import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A popup with a description and a primary and a secondary action.
Popup {
    id: root

    property string description
    property string primaryText: qsTr("OK")
    property string secondaryText

    signal primaryClicked()
    signal secondaryClicked()

    width: 320

    Column {
        width: 288
        spacing: 16
        Label {
            width: parent.width
            text: root.description
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            TransparentButton {
                text: root.secondaryText
                visible: text !== ""
                onClicked: { root.close(); root.secondaryClicked() }
            }
            PrimaryButton {
                text: root.primaryText
                onClicked: { root.close(); root.primaryClicked() }
            }
        }
    }
}
