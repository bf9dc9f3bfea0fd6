import QtQml 2.15
import lumora.gui.quilla 1.0 as QuillaGui
import "."

// The family's theme: its palette with the Quilla text metrics.
QuillaGui.Theme {
    palette: Palette { }
}
