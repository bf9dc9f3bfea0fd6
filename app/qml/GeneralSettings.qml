import QtQuick 2.15
import QtQuick.Layouts 1.15
import lumora.gui 1.1 as Gui
import lumora.mvvm 1.0 as Mvvm
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import lumora.view.quilla 1.0 as QuillaView

// The "General" page: output folder, language, updates and beta versions.
QuillaGui.FlickableContent {
    id: root

    required property var viewModel
    property real maxHeight: implicitHeight
    readonly property alias folderField: folderField
    readonly property alias languageBox: languageBox
    readonly property alias autoUpdateSwitch: autoUpdateSwitch
    readonly property alias betaSwitch: betaSwitch

    function browse() {
        var path = Mvvm.Dialog.showDirectoryDialog(root.viewModel ? root.viewModel.path : "", qsTr("Save To"))
        if (path === "" || !root.viewModel)
            return
        // The field shows the folder the settings keep, which may not be the
        // one chosen.
        root.viewModel.path = path
    }

    function askRelaunch() {
        var dialog = QuillaGui.MessageDialog
        dialog.title = qsTr("Language will be changed after the application relaunch.")
        dialog.text = qsTr("Please quit and open the application again.")
        dialog.iconType = QuillaGui.MessageDialog.InfoIcon
        dialog.buttons = [
            { text: qsTr("Quit Now"), role: Gui.MessageDialog.AcceptButton, callback: function() {
                Mvvm.Dialog.quitApplication()
            } },
            { text: qsTr("Close"), role: Gui.MessageDialog.RejectButton }
        ]
        dialog.openDialog()
    }

    Connections {
        target: Gui.Translator
        function onLanguageChanged() { root.askRelaunch() }
    }

    Rectangle {
        id: separator
        width: parent.width
        height: 1
        color: Gui.Theme.palette.borderColor
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        y: 24
        spacing: 24

        QuillaGui.TextFieldButton {
            id: folderField
            objectName: "folderField"
            Layout.fillWidth: true
            title: qsTr("Output Folder")
            readOnly: true
            text: root.viewModel ? root.viewModel.path : ""
            buttonText: qsTr("Browse")
            onButtonClicked: root.browse()
            onEditingFinished: {
                if (root.viewModel)
                    root.viewModel.path = text
            }
        }

        QuillaGui.TitledComboBox {
            id: languageBox
            objectName: "languageBox"
            Layout.preferredWidth: 268
            title: qsTr("Language")
            listModel: Gui.Translator ? Gui.Translator.languageList : null
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: Gui.Theme.palette.borderColor
        }

        QuillaView.AutoUpdateSwitch {
            id: autoUpdateSwitch
            objectName: "autoUpdateSwitch"
            Layout.fillWidth: true
            softwareUpdateManager: root.viewModel ? root.viewModel.softwareUpdateManager : null
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            QuillaGui.TitledSwitch {
                id: betaSwitch
                objectName: "betaSwitch"
                Layout.fillWidth: true
                title: qsTr("Install Beta versions")
                checked: !!root.viewModel && root.viewModel.betaAccessEnabled
                onClicked: {
                    if (root.viewModel)
                        root.viewModel.betaAccessEnabled = checked
                    checked = Qt.binding(function() { return !!root.viewModel && root.viewModel.betaAccessEnabled })
                }
            }

            QuillaGui.Label {
                Layout.preferredWidth: 420
                wrapMode: Text.Wrap
                color: Gui.Theme.palette.textSecondaryColor
                text: qsTr("Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.")
            }
        }
    }
}
