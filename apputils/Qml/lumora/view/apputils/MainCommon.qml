import QtQuick 2.15

// Placed inside a main window: the window's dialogTitle follows this item's.
Item {
    id: root

    property string dialogTitle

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
        if (window)
            window.dialogTitle = Qt.binding(function() { return root.dialogTitle })
    }
}
