import QtQuick 2.15

// A focus scope shown while it has the active focus, following an anchor item.
FocusScope {
    id: root

    readonly property int closeOnFocusLoss: 0
    readonly property int closeByButton: 1

    property Item anchorItem: null
    property point anchorOffset: Qt.point(0, 0)
    property Flickable flickable: null
    property int closePolicy: closeOnFocusLoss
    property bool opened: false

    signal aboutToShow()
    signal aboutToHide()

    function open() {
        if (opened)
            return
        aboutToShow()
        opened = true
        forceActiveFocus()
        followAnchor()
    }

    function close() {
        if (!opened)
            return
        aboutToHide()
        opened = false
    }

    function followAnchor() {
        if (!anchorItem || !parent)
            return
        var point = anchorItem.mapToItem(parent, anchorOffset.x, anchorOffset.y)
        x = point.x
        y = point.y
    }

    visible: opened
    z: 100

    onActiveFocusChanged: {
        if (!activeFocus && closePolicy === closeOnFocusLoss)
            close()
    }

    Connections {
        target: root.flickable
        function onContentXChanged() { root.close() }
        function onContentYChanged() { root.close() }
    }
    Connections {
        target: root.anchorItem
        function onXChanged() { root.followAnchor() }
        function onYChanged() { root.followAnchor() }
    }
}
