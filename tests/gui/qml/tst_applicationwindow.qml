import QtQuick 2.15
import QtQuick.Window 2.15 as W
import QtQuick.Controls 1.4 as C1
import QtTest 1.2
import lumora.gui 1.0 as Gui

TestCase {
    id: testCase
    name: "ApplicationWindow"
    width: 500
    height: 400
    visible: true
    when: windowShown

    QtObject {
        id: fakeWindow
        property int visibility: W.Window.Windowed
    }

    Component {
        id: menuItemComponent
        C1.MenuItem { text: "Inserted" }
    }

    Gui.ApplicationWindow {
        id: appWindow
        anchors.fill: parent
        windowContextObject: fakeWindow

        menuBar: C1.MenuBar {
            C1.Menu {
                id: fileMenu
                title: "File"
                C1.MenuItem {
                    id: openItem
                    property var nativeShortcut: "Ctrl+O"
                    text: "Open"
                }
                C1.Menu {
                    title: "Recent"
                    C1.MenuItem {
                        id: nestedItem
                        property var nativeShortcut: "Ctrl+Shift+R"
                        text: "Clear"
                    }
                }
                C1.MenuItem { id: plainItem; text: "Plain"; shortcut: "Ctrl+P" }
            }
        }
        toolBar: Rectangle { id: toolBar; height: 30; width: 100; color: "red" }
        statusBar: Rectangle { id: statusBar; height: 20; width: 100; color: "blue" }

        Rectangle {
            id: content
            anchors.fill: parent
            color: "green"
        }
    }

    function test_layout() {
        var bar = appWindow.menuBar.__contentItem
        compare(appWindow.state, "hasMenuBar")
        verify(bar.visible)
        verify(bar.height > 0)
        compare(bar.width, appWindow.width)
        // The menu bar gets the window the frame is shown in, for its menus.
        verify(appWindow.hostWindow !== null)
        compare(appWindow.menuBar.__parentWindow, appWindow.hostWindow)
        var barPos = bar.mapToItem(appWindow, 0, 0)
        compare(barPos.y, 0)
        var toolPos = toolBar.mapToItem(appWindow, 0, 0)
        compare(toolPos.y, bar.height)
        var contentPos = content.mapToItem(appWindow, 0, 0)
        compare(contentPos.y, bar.height + 30)
        compare(content.height, appWindow.height - bar.height - 30 - 20)
        var statusPos = statusBar.mapToItem(appWindow, 0, 0)
        compare(statusPos.y, appWindow.height - 20)
    }

    function test_shortcutsFollowNativeShortcut() {
        compare(openItem.shortcut, "Ctrl+O")
        compare(nestedItem.shortcut, "Ctrl+Shift+R")
        compare(plainItem.shortcut, "Ctrl+P")
        openItem.nativeShortcut = "Ctrl+K"
        compare(openItem.shortcut, "Ctrl+K")
    }

    function test_insertItemPlatform() {
        verify(typeof fileMenu.insertItemPlatform === "function")
        compare(Object.keys(fileMenu).indexOf("insertItemPlatform"), -1)
        var item = createTemporaryObject(menuItemComponent, testCase)
        fileMenu.insertItemPlatform(0, item)
        compare(fileMenu.items[0], item)
        fileMenu.removeItem(item)
    }

    function test_windowMenuInvisible() {
        compare(appWindow.windowMenu.visible, false)
        compare(appWindow.windowMenu.title, "Window")
        var items = appWindow.windowMenu.items
        compare(items.length, 5)
        compare(items[0].text, "Minimise")
        compare(items[2].text, "Enter Full Screen")
        compare(items[4].text, "Close")
        for (var i = 0; i < items.length; ++i) {
            if (items[i].enabled !== undefined)
                compare(items[i].enabled, false, "item " + i + " enabled while the menu is invisible")
        }
    }

    function test_fullScreenAnswersStandardKey() {
        fakeWindow.visibility = W.Window.Windowed
        keySequence(StandardKey.FullScreen)
        compare(fakeWindow.visibility, W.Window.FullScreen)
        compare(appWindow.windowMenu.items[2].text, "Exit Full Screen")
        keySequence(StandardKey.FullScreen)
        compare(fakeWindow.visibility, W.Window.Windowed)
    }

    function test_minimizeAndZoomToggle_data() {
        return [
            { tag: "minimise", action: "minimizeAction", on: W.Window.Minimized },
            { tag: "zoom", action: "zoomAction", on: W.Window.Maximized },
        ]
    }

    function test_minimizeAndZoomToggle(data) {
        fakeWindow.visibility = W.Window.Windowed
        verify(appWindow[data.action].enabled)
        appWindow[data.action].trigger()
        compare(fakeWindow.visibility, data.on)
        if (data.on === W.Window.Maximized) {
            appWindow[data.action].trigger()
            compare(fakeWindow.visibility, W.Window.AutomaticVisibility)
        }
        fakeWindow.visibility = W.Window.Hidden
        compare(appWindow[data.action].enabled, false)
        fakeWindow.visibility = W.Window.Windowed
    }
}
