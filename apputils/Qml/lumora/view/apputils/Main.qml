import QtQuick 2.15
import QtQuick.Controls 1.4 as C1
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui
import lumora.mvvm 1.0 as Mvvm
import lumora.feedback 1.0 as Feedback
import lumora.view.apputils.menus 1.0 as Menus
import "."

// The family's main-window base: the framework's application window over the
// main view model, with the shared actions, menus and in-window dialogs.
Gui.ApplicationWindow {
    id: root

    readonly property var viewModel: typeof dataContext !== "undefined" ? dataContext : null
    readonly property var window: typeof windowContext !== "undefined" ? windowContext : null
    required property Item windowTooltip
    property Component settingsView: null

    property string dialogTitle: Qt.application.name
    property bool dialogMinimizeButton: true
    property bool dialogMaximizeButton: true
    property int dialogMinWidth: 800
    property int dialogMinHeight: 600
    property var dialogCanClose: function() { return true }

    property alias softwareUpdateAction: softwareUpdateAction
    property alias preferencesAction: preferencesAction
    property alias feedbackAction: feedbackAction
    property alias supportAction: supportAction
    property alias aboutAction: aboutAction
    property alias dialogLoader: dialogLoader
    property alias debugToolBarLoader: debugToolBarLoader

    property C1.Menu fileMenu: null
    property C1.Menu editMenu: null
    property C1.Menu toolsMenu: null
    property C1.Menu downloadMenu: null
    property C1.Menu viewMenu: null
    property C1.Menu viewDetailsMenu: null
    property C1.Menu helpMenu: null
    readonly property var menusList: [fileMenu, editMenu, downloadMenu, viewMenu, viewDetailsMenu, toolsMenu,
                                      windowMenu, helpMenu]

    property string extrasUrl
    property var extrasViewModel: null

    width: dialogMinWidth
    height: dialogMinHeight
    enablePlatformMenuBar: true

    // Takes the menus of menusList that are set, in that order.
    menuBar: C1.MenuBar {
        id: platformMenuBar
        Component.onCompleted: Menus.MenuBarFiller.appendMenus(platformMenuBar, root.menusList)
    }

    C1.Action {
        id: softwareUpdateAction
        text: qsTr("Check for Updates...")
        enabled: !!root.viewModel && !!root.viewModel.checkUpdatesAvailable
        onTriggered: root.viewModel.checkUpdates()
    }
    C1.Action {
        id: preferencesAction
        text: qsTr("Preferences...")
        shortcut: StandardKey.Preferences
        onTriggered: dialogLoader.showDialog(root.settingsView)
    }
    C1.Action {
        id: feedbackAction
        text: qsTr("Leave Feedback...")
        onTriggered: Feedback.Communication.leaveFeedback()
    }
    C1.Action {
        id: supportAction
        text: qsTr("Ask a Question...")
        onTriggered: Feedback.Communication.askQuestion()
    }
    C1.Action {
        id: aboutAction
        text: qsTr("About %1").arg(Qt.application.name)
        onTriggered: Mvvm.Dialog.showDialog("qrc:/gui/qml/lumora/gui/About.qml",
                                            root.viewModel ? root.viewModel.about : null,
                                            Mvvm.Dialog.ApplicationModalDialog, root.window)
    }

    Connections {
        target: root.viewModel
        ignoreUnknownSignals: true
        function onAlertTriggered() {
            if (root.window)
                root.window.alert(5000)
        }
    }

    // A click anywhere takes the keyboard focus to the window; the press then
    // goes on to the item under it.
    MouseArea {
        objectName: "focusOnClickArea"
        anchors.fill: parent
        z: 100000
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: {
            root.forceActiveFocus()
            mouse.accepted = false
        }
    }

    // Extras are our own documents only: nothing is loaded from outside the program.
    Loader {
        id: extrasLoader
        readonly property bool allowed: root.extrasUrl.indexOf("qrc:") === 0
        source: allowed ? root.extrasUrl : ""
        onLoaded: {
            if (item.viewModel !== undefined)
                item.viewModel = Qt.binding(function() {
                    return root.extrasViewModel ? root.extrasViewModel : root.viewModel })
        }
    }
    onExtrasUrlChanged: {
        if (extrasUrl !== "" && !extrasLoader.allowed)
            console.warn("Main: extras not loaded from " + extrasUrl + ": only qrc: documents are loaded")
    }

    Gui.ModalDialog {
        id: dialogLoader
    }

    Loader {
        id: debugToolBarLoader
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        anchors.horizontalCenter: parent.horizontalCenter
        z: 10000
        enabled: Base.Platform.isDebug()
        active: false
        sourceComponent: DebugToolBar { mainView: root }
    }

    Shortcut {
        sequence: "Ctrl+Shift+D"
        enabled: debugToolBarLoader.enabled
        context: Qt.ApplicationShortcut
        onActivated: debugToolBarLoader.active = !debugToolBarLoader.active
    }
}
