import QtQuick 2.15
import QtQuick.Controls 1.4 as C1

// Placed inside a main window: the window's dialogTitle follows this item's,
// and the items of menuItems go to the top of the window's help menu.
Item {
    id: root

    property string dialogTitle: Qt.application.name
    property C1.Menu menuItems: null

    // The outermost ancestor that has a dialogTitle: the window's root item.
    function findMainWindow() {
        var found = null
        for (var item = root.parent; item; item = item.parent) {
            if (item.dialogTitle !== undefined)
                found = item
        }
        return found
    }

    Component.onCompleted: {
        var window = findMainWindow()
        if (!window)
            return
        window.dialogTitle = Qt.binding(function() { return root.dialogTitle })
        Qt.callLater(function() {
            if (!menuItems || !window.helpMenu)
                return
            var items = []
            for (var i = 0; i < menuItems.items.length; ++i)
                items.push(menuItems.items[i])
            for (var j = 0; j < items.length; ++j)
                window.helpMenu.insertItem(j + 1, items[j])
        })
    }
}
