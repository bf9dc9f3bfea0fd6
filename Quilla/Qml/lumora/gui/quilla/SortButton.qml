import QtQuick 2.15
import QtQml 2.15
import lumora.gui 1.0 as Gui

// A sort icon with a menu of sort modes and the two sort orders.
IconButton {
    id: root

    // The modes' names; currentSortMode is an index into them.
    property var sortModes: []
    property int currentSortMode: 0
    property int currentSortOrder: Qt.AscendingOrder
    property var menuObject: null

    signal sortModeChanged(int mode)
    signal sortOrderChanged(int order)

    iconSource: "qrc:/image/sort.png"
    tooltipText: qsTr("Sort")
    onClicked: {
        if (menuObject) {
            menuObject.close()
            return
        }
        menuObject = sortMenu.createObject(root)
        menuObject.closed.connect(function() {
            var old = root.menuObject
            root.menuObject = null
            if (old)
                old.destroy()
        })
        menuObject.popup(root, 0, root.height + 4)
    }

    Component {
        id: sortMenu
        Menu {
            id: menu
            Instantiator {
                model: root.sortModes
                delegate: MenuItem {
                    text: modelData
                    radioSelectable: true
                    checked: index === root.currentSortMode
                    onTriggered: {
                        root.currentSortMode = index
                        root.sortModeChanged(index)
                    }
                }
                onObjectAdded: menu.insertItem(index, object)
                onObjectRemoved: menu.removeItem(object)
            }
            MenuSeparator { }
            MenuItem {
                text: qsTr("Ascending")
                radioSelectable: true
                checked: root.currentSortOrder === Qt.AscendingOrder
                onTriggered: {
                    root.currentSortOrder = Qt.AscendingOrder
                    root.sortOrderChanged(Qt.AscendingOrder)
                }
            }
            MenuItem {
                text: qsTr("Descending")
                radioSelectable: true
                checked: root.currentSortOrder === Qt.DescendingOrder
                onTriggered: {
                    root.currentSortOrder = Qt.DescendingOrder
                    root.sortOrderChanged(Qt.DescendingOrder)
                }
            }
        }
    }
}
