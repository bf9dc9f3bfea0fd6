import QtQuick 2.15
import QtQuick.Window 2.15
import lumora.gui 1.0 as Gui

// A compact value chooser: title, current value and an arrow; a click opens a menu of the entries.
Item {
    id: root

    // A list model with an index (its list and index are used) or a plain array of
    // strings or of objects with text and optional visible.
    property var model: null
    property string title
    property string currentValue
    property int elide: Text.ElideRight
    property color textColor: Gui.Theme.palette.textColor
    property url indicator: menuOpen ? "qrc:/image/arrow-up.png" : "qrc:/image/arrow-down.png"
    property color indicatorColor: titleLabel.color
    property Component menu: defaultMenu
    property int menuVAlign: Qt.AlignBottom
    property int valuePadding: 6
    property int indicatorPadding: 4
    property real popupX: -6
    property real popupY: opensAbove ? -delegateHeight * visibleEntryCount - 8 : implicitHeight + 8
    property int forcedMenuIndexСhecked: -1
    property real menuWidth: 200
    property var disabledDelegates: []
    property bool tooltipVisible: implicitWidth > width
    property string tooltipText: currentValue
    property int tooltipAlign: Qt.AlignHCenter
    property int tooltipVAlign: Qt.AlignBottom
    readonly property real minimumWidth: titleLabel.implicitWidth + valuePadding + indicatorImage.width
                                         + indicatorPadding
    readonly property real menuImplicitHeight: menuObject ? menuObject.implicitHeight : 0
    readonly property int delegateHeight: 36
    readonly property bool menuOpen: menuObject !== null && menuObject.visible
    property var menuObject: null

    readonly property var entries: {
        if (model === null || model === undefined)
            return []
        if (Array.isArray(model))
            return model
        if (model.list !== undefined && model.index !== undefined) {
            var list = []
            for (var i = 0; i < model.list.length; ++i)
                list.push(model.list[i])
            return list
        }
        return []
    }
    readonly property int visibleEntryCount: {
        var count = 0
        for (var i = 0; i < entries.length; ++i) {
            if (entryVisible(entries[i]))
                ++count
        }
        return count
    }
    readonly property bool opensAbove: {
        if (menuVAlign === Qt.AlignTop)
            return true
        var window = root.Window.window
        if (!window)
            return false
        return root.mapToItem(null, 0, root.height + 16).y > window.height
    }

    signal indexChanged(int index)

    function entryText(entry) {
        return typeof entry === "object" && entry !== null ? entry.text : String(entry)
    }
    function entryVisible(entry) {
        return !(typeof entry === "object" && entry !== null && entry.visible === false)
    }
    function currentIndex() {
        return model && !Array.isArray(model) && model.index !== undefined ? model.index : -1
    }

    function close() {
        if (menuObject)
            menuObject.close()
    }

    function destroyMenu() {
        if (!menuObject)
            return
        var old = menuObject
        menuObject = null
        old.destroy()
    }

    function choose(index) {
        if (model && !Array.isArray(model) && model.index !== undefined)
            model.index = index
        indexChanged(index)
    }

    function openMenu() {
        var object = root.menu.createObject(root)
        if (!object)
            return
        for (var i = 0; i < entries.length; ++i) {
            if (!entryVisible(entries[i]))
                continue
            var entry = menuItemComponent.createObject(object.contentItem, {
                text: entryText(entries[i]),
                entryIndex: i,
                checked: i === currentIndex() || i === forcedMenuIndexСhecked,
                enabled: disabledDelegates.indexOf(i) < 0
            })
            object.addItem(entry)
        }
        object.closed.connect(function() {
            if (!mouseArea.containsMouse && root.menuObject === object)
                root.destroyMenu()
        })
        menuObject = object
        object.popup(root, popupX, popupY)
    }

    function hideTooltip() {
        if (typeof windowTooltip !== "undefined" && windowTooltip)
            windowTooltip.hideTooltip()
    }

    implicitWidth: titleLabel.implicitWidth + valuePadding + valueLabel.implicitWidth + indicatorPadding
                   + indicatorImage.width
    implicitHeight: Math.max(titleLabel.implicitHeight, valueLabel.implicitHeight)

    Component {
        id: defaultMenu
        Menu { }
    }
    Component {
        id: menuItemComponent
        MenuItem {
            property int entryIndex: -1
            radioSelectable: true
            implicitHeight: root.delegateHeight
            backgroundImplicitWidth: root.menuWidth
            width: root.menuWidth
            autoExclusive: false
            onTriggered: {
                checked = true
                root.choose(entryIndex)
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -6
        radius: 2
        color: Gui.Theme.palette.grayBaseColorWithAlpha
        visible: mouseArea.containsMouse
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width

        Label {
            id: titleLabel
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: Gui.Theme.palette.mediumGrayBaseColor
            visible: text !== ""
        }
        Item { width: titleLabel.visible ? root.valuePadding : 0; height: 1 }
        Label {
            id: valueLabel
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, row.width - x - root.indicatorPadding - indicatorImage.width))
            text: root.currentValue
            color: root.textColor
            elide: root.elide
        }
        Item { width: root.indicatorPadding; height: 1 }
        Gui.ColoredImage {
            id: indicatorImage
            objectName: "indicator"
            anchors.verticalCenter: parent.verticalCenter
            source: root.indicator
            color: root.indicatorColor
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: {
            if (root.tooltipVisible && !root.menuOpen && typeof windowTooltip !== "undefined" && windowTooltip)
                windowTooltip.showTooltip(root.tooltipText, root, root.tooltipAlign, root.tooltipVAlign)
        }
        onExited: root.hideTooltip()
        onClicked: {
            root.hideTooltip()
            if (root.menuObject)
                root.destroyMenu()
            else
                root.openMenu()
        }
    }
}
