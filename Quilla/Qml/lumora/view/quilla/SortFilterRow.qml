import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// A row over a list: the items' status text, extra buttons, then the filter and sort buttons.
Item {
    id: root

    property string statusText
    // Items placed between the status text and the filter button.
    default property alias extraButtons: extraRow.data
    property alias filterButton: filterLoader.item
    property alias sortButton: sortLoader.item
    property Component filterButtonComponent: null
    property Component sortButtonComponent: null

    implicitWidth: 600
    implicitHeight: 40

    QuillaGui.Label {
        id: status
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.statusText
        color: Gui.Theme.palette.textSecondaryColor
        elide: Text.ElideRight
        visible: text !== ""
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Row {
            id: extraRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
        Loader {
            id: filterLoader
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.filterButtonComponent
        }
        Loader {
            id: sortLoader
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.sortButtonComponent
        }
    }
}
