import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A popup telling of an error, with a primary and a cancel action.
Popup {
    id: root

    property string description
    property string primaryText: qsTr("Retry")
    property string cancelText: qsTr("Cancel")

    signal primaryClicked()
    signal cancelClicked()

    width: 320

    Column {
        width: 288
        spacing: 16
        Label {
            width: parent.width
            text: root.description
            wrapMode: Text.Wrap
            color: Gui.Theme.palette.errorColor
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            SecondaryButton {
                text: root.cancelText
                onClicked: { root.close(); root.cancelClicked() }
            }
            PrimaryButton {
                text: root.primaryText
                onClicked: { root.close(); root.primaryClicked() }
            }
        }
    }
}
