import QtQuick 2.15
import QtQuick.Controls 1.4 as C1
import lumora.gui 1.0 as Gui

// A main window frame with every area filled, opened by the window layer.
Gui.ApplicationWindow {
    id: root
    width: 400
    height: 300

    property string dialogTitle: "Frame"
    property alias fileMenu: fileMenu
    property alias openItem: openItem
    property alias nestedItem: nestedItem
    property alias toolBarItem: toolBarItem
    property alias statusBarItem: statusBarItem
    property alias contentItem: contentItem
    property int opened: 0

    menuBar: C1.MenuBar {
        C1.Menu {
            id: fileMenu
            title: "File"
            C1.MenuItem {
                id: openItem
                property var nativeShortcut: "Ctrl+O"
                text: "Open"
                onTriggered: ++root.opened
            }
            C1.Menu {
                title: "Recent"
                C1.MenuItem {
                    id: nestedItem
                    property var nativeShortcut: "Ctrl+Shift+R"
                    text: "Clear"
                }
            }
        }
    }
    toolBar: Rectangle { id: toolBarItem; height: 30; width: 100; color: "red" }
    statusBar: Rectangle { id: statusBarItem; height: 20; width: 100; color: "blue" }

    Rectangle {
        id: contentItem
        anchors.fill: parent
        color: "green"
    }
}
