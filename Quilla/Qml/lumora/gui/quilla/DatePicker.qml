import QtQuick 2.15
import lumora.gui 1.0 as Gui

// The base date picker on a Quilla popup background.
Rectangle {
    id: root

    property alias minimumDate: picker.minimumDate
    property alias maximumDate: picker.maximumDate
    property alias selectedDate: picker.selectedDate
    readonly property alias picker: picker

    signal dateClicked(date date)

    implicitWidth: picker.implicitWidth + 16
    implicitHeight: picker.implicitHeight + 16
    radius: 2
    color: Gui.Theme.palette.popupBackgroundColor
    border.width: 1
    border.color: Gui.Theme.palette.borderColor

    Gui.DatePicker {
        id: picker
        anchors.fill: parent
        anchors.margins: 8
        onDateClicked: root.dateClicked(date)
    }
}
