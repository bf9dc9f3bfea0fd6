import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// The row over a list: the items' status text, extra buttons, the filter button and the sort button.
Item {
    id: root

    property string statusText
    property alias sortModes: sortButton.sortModes
    property alias currentSortMode: sortButton.currentSortMode
    property alias currentSortOrder: sortButton.currentSortOrder
    property alias filterText: filterButton.text
    property alias filterActive: filterButton.active
    property bool filterVisible: true
    property bool sortVisible: true
    // Items placed between the status text and the filter button.
    default property alias extraButtons: extraRow.data
    readonly property alias filterButton: filterButton
    readonly property alias sortButton: sortButton

    signal sortModeChanged(int mode)
    signal sortOrderChanged(int order)

    implicitWidth: 600
    implicitHeight: 40

    QuillaGui.Label {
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
        QuillaGui.FilterButton {
            id: filterButton
            anchors.verticalCenter: parent.verticalCenter
            visible: root.filterVisible
        }
        QuillaGui.SortButton {
            id: sortButton
            anchors.verticalCenter: parent.verticalCenter
            visible: root.sortVisible
            onSortModeChanged: root.sortModeChanged(mode)
            onSortOrderChanged: root.sortOrderChanged(order)
        }
    }
}
