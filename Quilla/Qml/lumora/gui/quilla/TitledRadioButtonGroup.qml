import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A title over one radio button per entry of a list model with an index.
Item {
    id: root

    property var listModel: null
    property alias title: titleLabel.text
    property int spacing: 8

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    T.ButtonGroup { id: group }

    Column {
        id: column
        width: parent.width
        spacing: root.spacing

        Label {
            id: titleLabel
            width: parent.width
            wrapMode: Text.Wrap
            visible: text !== ""
        }
        Repeater {
            model: root.listModel ? root.listModel.list : []
            delegate: RadioButton {
                text: modelData
                T.ButtonGroup.group: group
                checked: root.listModel && root.listModel.index === index
                onClicked: {
                    if (root.listModel && root.listModel.index !== index)
                        root.listModel.index = index
                }
            }
        }
    }
}
