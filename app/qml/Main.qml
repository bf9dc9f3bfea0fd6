import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls 1.4 as Controls1
import QtQuick.Window 2.15
import QtQuick.Layouts 1.15
import lumora.base 1.0 as Base
import lumora.feedback 1.0 as Feedback
import lumora.gui 1.0 as Gui
import lumora.notification 1.0 as Notification
import lumora.mvvm 1.0 as Mvvm
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import lumora.view.quilla 1.0 as QuillaView
import "." as Views

// The product's main window: menus, tool bar, the list of items, the empty-list
// placeholder, the quit question and the control panel's content.
QuillaView.Main {
    id: root

    readonly property alias mediaList: mediaList
    readonly property alias toolbar: toolbar
    readonly property alias placeholder: placeholder
    readonly property alias quitAction: quitAction
    readonly property alias controlPanelAction: controlPanelAction
    readonly property alias pasteAction: pasteAction
    readonly property alias postViewMedia: postViewMedia

    function showOptimizationTab() {
        dialogLoader.showDialog(settingsView)
        if (dialogLoader.item)
            dialogLoader.item.showOptimizationTab()
    }

    function showPostView(currentItem) {
        if (Feedback.Analytics)
            Feedback.Analytics.addEvent("PostView", "Show")
        dialogLoader.showDialog(postViewMedia)
        if (dialogLoader.item)
            dialogLoader.item.currentItem = currentItem
    }

    // Asks before quitting while items are still compressing. The answer is
    // kept on the function itself, for the window's lifetime.
    function askBeforeQuitting() {
        var ask = root.dialogCanClose
        if (root.viewModel && root.viewModel.compressCount > 0 && !ask.quitConfirmed) {
            var dialog = QuillaGui.MessageDialog
            dialog.title = qsTr("Are you sure that you want to quit?")
            dialog.text = qsTr("Some compressions are not finished yet.")
            dialog.iconType = QuillaGui.MessageDialog.InfoIcon
            dialog.buttons = [
                { text: qsTr("Quit"), role: Gui.MessageDialog.AcceptButton, callback: function() {
                    ask.quitConfirmed = true
                    Mvvm.Dialog.quitApplication()
                } },
                { text: qsTr("Cancel"), role: Gui.MessageDialog.RejectButton }
            ]
            dialog.openDialog()
            return false
        }
        return true
    }

    windowTooltip: tooltip
    dialogMinWidth: 900
    dialogMinHeight: 620

    settingsView: Component {
        Views.Settings {
            viewModel: root.viewModel ? root.viewModel.settingsViewModel : null
            property real maxHeight: implicitHeight
        }
    }

    Component {
        id: postViewMedia
        Views.PostViewWindow {
            property real maxHeight: implicitHeight
        }
    }

    Action {
        id: quitAction
        onTriggered: root.dialogCloseRequested()
    }
    Action {
        id: controlPanelAction
        onTriggered: root.controlPanelPopup.open()
    }
    Action {
        id: pasteAction
        onTriggered: {
            if (root.viewModel)
                root.viewModel.pasteFromClipboard()
        }
    }
    Action {
        id: helpCenterAction
        onTriggered: root.viewModel.showHelpCenter()
        enabled: !!root.viewModel
    }
    Action {
        id: twitterAction
        onTriggered: root.viewModel.showTwitter()
        enabled: !!root.viewModel
    }
    Action {
        id: redditAction
        onTriggered: root.viewModel.showReddit()
        enabled: !!root.viewModel
    }
    Action {
        id: youtubeAction
        onTriggered: root.viewModel.showYoutube()
        enabled: !!root.viewModel
    }

    fileMenu: Controls1.Menu {
        title: qsTr("File")
        Controls1.MenuItem {
            objectName: "compressImagesMenuItem"
            property var nativeShortcut: StandardKey.Open
            text: qsTr("Compress Images") + "..."
            onTriggered: Qt.callLater(mediaList.addItems, "ctrlo")
        }
        Controls1.MenuItem {
            objectName: "pasteImagesMenuItem"
            property var nativeShortcut: StandardKey.Paste
            text: qsTr("Paste Images")
            enabled: pasteAction.enabled
            onTriggered: Qt.callLater(pasteAction.trigger)
        }
        Controls1.MenuSeparator { }
        Controls1.MenuItem {
            objectName: "quitMenuItem"
            property var nativeShortcut: StandardKey.Quit
            property string role: "QuitRole"
            text: qsTr("Quit")
            onTriggered: Qt.callLater(quitAction.trigger)
        }
    }

    editMenu: Controls1.Menu {
        title: qsTr("Edit")
        Controls1.MenuItem {
            objectName: "removeAllMenuItem"
            text: qsTr("Remove All")
            enabled: mediaList.clearItemsAction.enabled
            onTriggered: Qt.callLater(mediaList.clearItemsAction.trigger)
        }
    }

    toolsMenu: Controls1.Menu {
        title: qsTr("Tools")
        Controls1.MenuItem {
            objectName: "checkForUpdatesMenuItem"
            property string role: "ApplicationSpecificRole"
            text: qsTr("Check For Updates") + "..."
            enabled: root.softwareUpdateAction.enabled
            onTriggered: Qt.callLater(root.softwareUpdateAction.trigger)
        }
        Controls1.MenuItem {
            objectName: "controlPanelMenuItem"
            text: qsTr("Control Panel") + "..."
            onTriggered: Qt.callLater(controlPanelAction.trigger)
        }
        Controls1.MenuItem {
            objectName: "preferencesMenuItem"
            property var nativeShortcut: StandardKey.Preferences
            property string role: "PreferencesRole"
            text: qsTr("Preferences") + "..."
            onTriggered: Qt.callLater(root.preferencesAction.trigger)
        }
    }

    helpMenu: Controls1.Menu {
        title: qsTr("Help")
        Controls1.MenuItem {
            objectName: "helpCenterMenuItem"
            property var nativeShortcut: StandardKey.HelpContents
            text: qsTr("Help Center")
            onTriggered: Qt.callLater(helpCenterAction.trigger)
        }
        Controls1.MenuSeparator { }
        Controls1.MenuItem {
            objectName: "feedbackMenuItem"
            text: qsTr("Feedback")
            onTriggered: Qt.callLater(root.feedbackAction.trigger)
        }
        Controls1.MenuItem {
            objectName: "supportMenuItem"
            text: qsTr("Support")
            onTriggered: Qt.callLater(root.supportAction.trigger)
        }
        Controls1.MenuSeparator { }
        Controls1.MenuItem {
            objectName: "twitterMenuItem"
            text: "Twitter"
            onTriggered: Qt.callLater(twitterAction.trigger)
        }
        Controls1.MenuItem {
            objectName: "redditMenuItem"
            text: "Reddit"
            onTriggered: Qt.callLater(redditAction.trigger)
        }
        Controls1.MenuItem {
            objectName: "youtubeMenuItem"
            text: "Youtube"
            onTriggered: Qt.callLater(youtubeAction.trigger)
        }
        Controls1.MenuSeparator { }
        Controls1.MenuItem {
            objectName: "aboutMenuItem"
            property string role: "AboutRole"
            text: qsTr("About")
            onTriggered: Qt.callLater(root.aboutAction.trigger)
        }
    }

    controlPanelPopup.contentItem: Views.ControlPanel {
        viewModel: root.viewModel
        notificationDelegate: root.controlPanelPopup.notificationDelegate
        feedbackButtonVisible: root.feedbackAction.enabled
        onPreferencesRequested: root.preferencesAction.trigger()
        onFeedbackRequested: root.feedbackAction.trigger()
    }

    QuillaGui.Tooltip {
        id: tooltip
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: root.forceActiveFocus()
    }

    Views.ToolBar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        viewModel: root.viewModel
        onAddItemsRequested: Qt.callLater(mediaList.addItems, "compress-button")
        onControlPanelRequested: controlPanelAction.trigger()
    }

    Views.MediaList {
        id: mediaList
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        viewModel: root.viewModel
        onPostViewRequested: root.showPostView(currentItem)
    }

    Loader {
        id: placeholder
        objectName: "placeholder"
        anchors.centerIn: parent
        active: mediaList.itemsCount === 0
        sourceComponent: ColumnLayout {
            spacing: 0

            Image {
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/image/details-content-placeholder.png"
            }
            QuillaGui.Label {
                objectName: "placeholderText"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                Layout.maximumWidth: 320
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font.pixelSize: Gui.Theme.textMetrics.h3PixelSize
                color: Gui.Theme.palette.textSecondaryColor
                text: !root.viewModel || root.viewModel.itemsCount === 0
                      ? qsTr("Click \"Compress\" or drop image files here and the compression will start instantly.")
                      : qsTr("No items match your search")
            }
            QuillaGui.PrimaryButton {
                objectName: "placeholderCompressButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 40
                Layout.minimumWidth: 144
                Layout.preferredHeight: 40
                leftPadding: 0
                rightPadding: 0
                iconSource: "qrc:/image/plus.png"
                text: qsTr("Compress")
                visible: !root.viewModel || root.viewModel.itemsCount === 0
                onClicked: Qt.callLater(mediaList.addItems, "compress-button")
            }
        }
    }

    // The floating notifications sit at the lower right, or on top of the
    // advertisement when it leaves too little room beside it.
    readonly property bool notificationsAboveAdvertisement: advertisement.visible
        && width - advertisement.x - advertisement.width < notificationList.width + 16 + 16
    Binding {
        target: root.notificationList
        property: "visible"
        value: !!root.viewModel
    }
    Binding {
        target: root.notificationList
        property: "anchors.rightMargin"
        value: 16
    }
    Binding {
        target: root.notificationList
        property: "anchors.bottomMargin"
        value: root.notificationsAboveAdvertisement ? root.height - root.advertisement.y + 6 : 14
    }

    Component.onCompleted: {
        var ask = function() { return root.askBeforeQuitting() }
        ask.quitConfirmed = false
        root.dialogCanClose = ask
    }
}
