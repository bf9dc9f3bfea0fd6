import QtQuick 2.15
import QtQuick.Window 2.15 as W
import QtQuick.Controls 1.4 as C1
import lumora.base 1.0 as Base

// The frame of a main window: menu bar, tool bar, content and status bar.
Window {
    id: root

    property bool enablePlatformMenuBar: false
    property C1.MenuBar menuBar: null
    property Item toolBar: null
    property Item statusBar: null
    default property alias data: contentArea.data
    // The window the actions act on; the window layer gives it as windowContext.
    property var windowContextObject: typeof windowContext !== "undefined" ? windowContext : null
    readonly property bool platformMenuBarLoaded: platformMenuBarLoader.status === Loader.Ready
    // The window this frame is shown in (attached to the root item, so it follows the item).
    readonly property var hostWindow: W.Window.window

    property alias minimizeAction: minimizeAction
    property alias zoomAction: zoomAction
    property alias fullScreenAction: fullScreenAction
    property alias windowMenu: windowMenu

    signal dialogCloseRequested()

    // Hands each menu a way to insert items later, recursively.
    function addInsertItemPlatform(menu) {
        if (!menu || menu.insertItemPlatform !== undefined)
            return
        Object.defineProperty(menu, "insertItemPlatform", {
            enumerable: false,
            value: function(index, item) { return menu.insertItem(index, item) }
        })
    }

    // Binds every item's shortcut to its nativeShortcut, walking items and menus.
    function bindNativeShortcuts(menuOrBar) {
        if (!menuOrBar)
            return
        var children = menuOrBar.items !== undefined ? menuOrBar.items : menuOrBar.menus
        if (!children)
            return
        for (var i = 0; i < children.length; ++i) {
            var entry = children[i]
            if (!entry)
                continue
            if (entry.nativeShortcut !== undefined && entry.shortcut !== undefined) {
                entry.shortcut = Qt.binding((function(e) { return function() { return e.nativeShortcut } })(entry))
            }
            if (entry.items !== undefined || entry.menus !== undefined)
                bindNativeShortcuts(entry)
        }
    }

    function visibilityOf() {
        return windowContextObject ? windowContextObject.visibility : W.Window.Hidden
    }

    Component.onCompleted: {
        if (menuBar) {
            for (var i = 0; i < menuBar.menus.length; ++i)
                addInsertItemPlatform(menuBar.menus[i])
        }
        if (platformMenuBarLoaded)
            platformMenuBarLoader.item.menuBar = menuBar
        else
            bindNativeShortcuts(menuBar)
    }

    Item {
        id: background
        anchors.fill: parent

        onVisibleChanged: {
            if (visible && root.menuBar && !root.platformMenuBarLoaded)
                root.menuBar.__parentWindow = root.hostWindow
        }

        Item {
            id: menuBarArea
            anchors.top: parent.top
            anchors.left: parent.left
            width: parent.width
            height: childrenRect.height
        }

        Item {
            id: toolBarArea
            anchors.top: root.state === "hasMenuBar" ? menuBarArea.bottom : parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: childrenRect.height
            children: root.toolBar ? [root.toolBar] : []
        }

        Item {
            id: contentArea
            anchors.top: toolBarArea.bottom
            anchors.bottom: statusBarArea.top
            anchors.left: parent.left
            anchors.right: parent.right
        }

        Item {
            id: statusBarArea
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: childrenRect.height
            children: root.statusBar ? [root.statusBar] : []
        }
    }

    states: State {
        name: "hasMenuBar"
        when: root.menuBar !== null && !root.menuBar.__isNative && !root.platformMenuBarLoaded
        ParentChange { target: root.menuBar ? root.menuBar.__contentItem : null; parent: menuBarArea; x: 0; y: 0 }
        PropertyChanges { target: root.menuBar ? root.menuBar.__contentItem : null; width: root.width }
        PropertyChanges { target: root.menuBar; __parentWindow: root.hostWindow }
    }

    Loader {
        id: platformMenuBarLoader
        active: root.enablePlatformMenuBar && Base.Platform.isMac()
        source: active ? "ApplicationWindow-PlatformMenuBar.qml" : ""
    }

    readonly property bool windowShown: visibilityOf() !== W.Window.Hidden && visibilityOf() !== W.Window.Minimized

    C1.Action {
        id: minimizeAction
        enabled: root.windowShown
        onTriggered: root.windowContextObject.visibility =
                     root.visibilityOf() === W.Window.Minimized ? W.Window.AutomaticVisibility : W.Window.Minimized
    }
    C1.Action {
        id: zoomAction
        enabled: root.windowShown
        onTriggered: root.windowContextObject.visibility =
                     root.visibilityOf() === W.Window.Maximized ? W.Window.AutomaticVisibility : W.Window.Maximized
    }
    C1.Action {
        id: fullScreenAction
        shortcut: Base.Platform.isMac() ? "" : StandardKey.FullScreen
        onTriggered: {
            if (!root.windowContextObject)
                return
            root.windowContextObject.visibility =
                    root.visibilityOf() === W.Window.FullScreen ? W.Window.Windowed : W.Window.FullScreen
        }
    }

    C1.Menu {
        id: windowMenu
        title: qsTr("Window")
        visible: Base.Platform.isMac()

        C1.MenuItem {
            property var nativeShortcut: "Ctrl+M"
            text: qsTr("Minimise")
            enabled: windowMenu.visible && minimizeAction.enabled
            onTriggered: Qt.callLater(minimizeAction.trigger)
        }
        C1.MenuItem {
            text: qsTr("Zoom")
            enabled: windowMenu.visible && zoomAction.enabled
            onTriggered: Qt.callLater(zoomAction.trigger)
        }
        C1.MenuItem {
            property var nativeShortcut: StandardKey.FullScreen
            property string role: "NoRole"
            text: root.visibilityOf() === W.Window.FullScreen ? qsTr("Exit Full Screen") : qsTr("Enter Full Screen")
            enabled: windowMenu.visible && fullScreenAction.enabled
            onTriggered: Qt.callLater(fullScreenAction.trigger)
        }
        C1.MenuSeparator { }
        C1.MenuItem {
            property var nativeShortcut: StandardKey.Close
            text: qsTr("Close")
            enabled: windowMenu.visible && root.windowShown
            onTriggered: Qt.callLater(root.dialogCloseRequested)
        }
    }
}
