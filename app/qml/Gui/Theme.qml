import QtQml 2.15
import lumora.gui.quilla 1.0 as QuillaGui

// The product's theme: the Quilla theme with the product's primary colour and
// the compare view's picture background.
QuillaGui.Theme {
    palette: QuillaGui.Palette {
        primaryColor: "#3F66FF"
        readonly property color grayBackgroundColor: "#C4C4C4"
    }
}
