import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A grey block standing in for content that is still loading.
Rectangle {
    implicitWidth: 100
    implicitHeight: 16
    radius: 2
    color: Gui.Theme.palette.lightPlaceholderColor
}
