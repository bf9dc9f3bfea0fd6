import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.view.quilla 1.0 as QuillaView

// The product's main window; its views come later.
QuillaView.Main {
    id: root

    windowTooltip: tooltip

    Gui.Tooltip {
        id: tooltip
    }
}
