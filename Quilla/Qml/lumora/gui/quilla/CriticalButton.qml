import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A grey button whose text warns.
SecondaryButton {
    textColor: Gui.Theme.palette.errorColor
}
