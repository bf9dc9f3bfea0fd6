import QtQuick 2.15
import lumora.gui 1.0 as Gui

// The family's main-window base: the framework's application window over the
// view model. Its actions and menus come later.
Gui.ApplicationWindow {
    readonly property var viewModel: typeof dataContext !== "undefined" ? dataContext : null
    property string dialogTitle: Qt.application.name
}
