import QtQuick 2.15
import lumora.gui.quilla 1.0 as QuillaGui

// The switch for automatic updates, over the update manager's setting.
QuillaGui.TitledSwitch {
    id: root

    required property var softwareUpdateManager
    readonly property bool managerHasSetting: !!softwareUpdateManager
                                              && softwareUpdateManager.autoUpdateEnabled !== undefined

    title: qsTr("Automatically download new app updates")
    checked: managerHasSetting && softwareUpdateManager.autoUpdateEnabled === true
    onClicked: {
        if (managerHasSetting)
            softwareUpdateManager.autoUpdateEnabled = checked
        checked = Qt.binding(function() {
            return root.managerHasSetting && root.softwareUpdateManager.autoUpdateEnabled === true })
    }
}
