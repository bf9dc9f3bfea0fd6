import QtQuick 2.15
import lumora.gui.quilla 1.0 as QuillaGui

// The family's older palette: the Quilla roles with the family's own primary colour.
QuillaGui.Palette {
    primaryColor: "#2F6FDE"
    linkColor: darkTheme ? "#6D9BEA" : primaryColor
}
