import QtQuick 2.15
import lumora.gui.quilla 1.0 as QuillaGui

// The switch for automatic updates, over the update manager's setting.
QuillaGui.TitledSwitch {
    id: root

    required property var softwareUpdateManager

    //: Setting's title (Whether to auto install new versions of the application or not)
    title: qsTr("Automatically download new app updates")
    checked: !!softwareUpdateManager && softwareUpdateManager.autoUpdateEnabled === true
    onClicked: {
        if (softwareUpdateManager)
            softwareUpdateManager.autoUpdateEnabled = checked
        checked = Qt.binding(function() {
            return !!root.softwareUpdateManager && root.softwareUpdateManager.autoUpdateEnabled === true })
    }
}
