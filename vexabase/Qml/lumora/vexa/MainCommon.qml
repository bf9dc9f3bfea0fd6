import QtQuick 2.15
import lumora.view.apputils 1.0 as AppUtilsView

// Placed in the product's main document: the main window is titled with the application's name.
AppUtilsView.MainCommon {
    dialogTitle: Qt.application.name
}
