import QtQuick 2.15
import lumora.gui 1.0 as Gui

// What an empty list shows: a title, buttons and example search queries.
Item {
    id: root

    property string title
    property var buttons: []
    property var examples: []

    signal buttonClicked(int index)
    signal exampleClicked(string example)

    implicitWidth: 600
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width, 600)
        spacing: 16

        Label {
            width: parent.width
            text: root.title
            font.pixelSize: Gui.Theme.textMetrics.h1PixelSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Repeater {
                model: root.buttons
                delegate: PrimaryButton {
                    text: modelData
                    onClicked: root.buttonClicked(index)
                }
            }
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: root.examples
                delegate: LinkButton {
                    text: modelData
                    onClicked: root.exampleClicked(modelData)
                }
            }
        }
    }
}
