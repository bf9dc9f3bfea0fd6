import QtQml 2.15
import lumora.gui.quilla 1.0 as QuillaGui

// The product's theme: the Quilla theme with the product's primary colour.
QuillaGui.Theme {
    palette: QuillaGui.Palette {
        primaryColor: "#3F66FF"
    }
}
