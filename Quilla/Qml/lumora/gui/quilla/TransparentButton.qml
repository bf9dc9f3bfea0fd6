import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A link-coloured text button without a background of its own.
PrimaryButton {
    backgroundColor: "transparent"
    buttonHoveredColor: Gui.Theme.palette.listHoveredColor
    buttonPressedColor: Gui.Theme.palette.listPressedColor
    textColor: Gui.Theme.palette.linkColor
    textDisabledColor: textColor
    textDisabledOpacity: Gui.Theme.palette.disabledOpacity
    textPressedOpacity: Gui.Theme.palette.iconOpacity
}
