import QtQuick 2.15
import lumora.gui.quilla 1.0 as QuillaGui

// The switch for automatic updates; it is not connected yet.
QuillaGui.TitledSwitch {
    property var softwareUpdateManager: null
}
