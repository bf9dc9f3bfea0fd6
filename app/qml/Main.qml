import QtQuick 2.15
import lumora.view.quilla 1.0 as QuillaView

// The product's main window; its views come later.
QuillaView.Main {
}
