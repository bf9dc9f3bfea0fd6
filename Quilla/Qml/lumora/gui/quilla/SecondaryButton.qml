import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A grey text button.
PrimaryButton {
    backgroundColor: Gui.Theme.palette.lightGrayBaseColor
    buttonHoveredColor: Gui.Theme.palette.grayBaseColor
    buttonPressedColor: Gui.Theme.palette.lightDarkGrayBaseColor
    textColor: Gui.Theme.palette.textColor
    textDisabledColor: textColor
    textDisabledOpacity: Gui.Theme.palette.disabledOpacity
}
