import QtQuick 2.15
import QtQml 2.15
import lumora.gui 1.0 as Gui

// A funnel icon with a menu of format filters, each switched on or off.
IconButton {
    id: root

    // Entries: { text, filter, checked }.
    property var filters: []
    property var menuObject: null

    signal toggleFilter(var filter, bool checked)

    iconSource: "qrc:/image/funnel.png"
    tooltipText: qsTr("Filter")
    onClicked: {
        if (menuObject) {
            menuObject.close()
            return
        }
        menuObject = filterMenu.createObject(root)
        menuObject.closed.connect(function() {
            var old = root.menuObject
            root.menuObject = null
            if (old)
                old.destroy()
        })
        menuObject.popup(root, 0, root.height + 4)
    }

    Component {
        id: filterMenu
        Menu {
            id: menu
            Instantiator {
                model: root.filters
                delegate: MenuItem {
                    text: modelData.text
                    checkable: true
                    checked: !!modelData.checked
                    onTriggered: root.toggleFilter(modelData.filter, checked)
                }
                onObjectAdded: menu.insertItem(index, object)
                onObjectRemoved: menu.removeItem(object)
            }
        }
    }
}
