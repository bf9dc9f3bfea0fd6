import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A tab drawn as a link: the selected one is in the text colour and underlined.
LinkButton {
    id: control

    property bool isSelected: false

    color: isSelected ? Gui.Theme.palette.textColor : Gui.Theme.palette.textSecondaryColor
    font.weight: isSelected ? Gui.Theme.textMetrics.fontWeightMedium : Font.Normal

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 2
        color: Gui.Theme.palette.primaryColor
        visible: control.isSelected
    }
}
