import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A line between groups of menu entries.
T.MenuSeparator {
    id: control

    implicitWidth: 200
    implicitHeight: visible ? 9 : 0
    height: visible ? implicitHeight : 0
    topPadding: 4
    bottomPadding: 4
    leftPadding: 0
    rightPadding: 0

    contentItem: Rectangle {
        implicitHeight: 1
        width: control.ListView.view ? control.ListView.view.width : control.width
        color: Gui.Theme.palette.delimiterColor
    }
}
