import QtQuick 2.15
import QtQuick.Controls 2.15
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui
import lumora.feedback 1.0 as Feedback
import lumora.notification 1.0 as Notification
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaSingletones
import lumora.view.apputils 1.0 as AppUtils
import "." as QuillaView

// The Quilla main window: a stack of screens with the advertisement, the
// floating notifications and the control panel over it.
AppUtils.Main {
    id: root

    property alias screens: screens
    property alias advertisement: advertisement
    property alias notificationList: notificationList
    property alias controlPanelPopup: controlPanelPopup
    readonly property Item controlPanelItem: controlPanelPopup.contentItem
    readonly property var adReceiver: viewModel && viewModel.adReceiver !== undefined ? viewModel.adReceiver : null

    // Asks whether log files may go with crash reports.
    function askCrashLogConsent() {
        var dialog = QuillaSingletones.MessageDialog
        dialog.title = qsTr("Submitting log files")
        dialog.text = qsTr("The application log has information about the occurred errors, crashes and other "
                           + "events. Log files help us fix issues faster.") + "\n\n"
                      + qsTr("Do you allow automatic log files submission upon application crashes?")
        dialog.iconType = QuillaSingletones.MessageDialog.WarningIcon
        dialog.buttons = [
            { text: qsTr("Allow"), role: Gui.MessageDialog.AcceptButton, callback: function() {
                Base.CrashDump.sendCrashAttachments = Base.CrashDump.Send } },
            { text: qsTr("Deny"), role: Gui.MessageDialog.RejectButton, callback: function() {
                Base.CrashDump.sendCrashAttachments = Base.CrashDump.DoNotSend } }
        ]
        dialog.openDialog()
    }

    color: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.baseDarkThemeColor : Gui.Theme.palette.lightGrayBaseColor
    dialogMinimizeButton: true
    dialogMaximizeButton: true
    dialogMinWidth: 950
    dialogMinHeight: 640

    StackView {
        id: screens
        anchors.fill: parent
        clip: true
        focus: true
    }

    // Keys go to the current screen.
    Keys.forwardTo: screens.currentItem ? [screens.currentItem] : []

    Connections {
        target: root.adReceiver
        ignoreUnknownSignals: true
        function onAdvertisementReceived(url, text, banner) {
            advertisement.url = url
            advertisement.text = text
            advertisement.image = banner !== "" ? "image://bannerProvider/" + banner : ""
            advertisement.visible = true
        }
    }

    QuillaGui.Advertisement {
        id: advertisement

        readonly property Item screen: screens.currentItem
        readonly property real contentOffset: screen && screen.contentOffset !== undefined ? screen.contentOffset : 0

        z: 100
        visible: false
        width: screen && screen.minimumContentWidth !== undefined && screen.minimumContentWidth > 0
               ? screen.minimumContentWidth : 902
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        x: (screens.width - width) / 2 + contentOffset

        onCloseClicked: {
            visible = false
            if (root.adReceiver)
                root.adReceiver.advertisementEnabled = false
        }
        onClicked: {
            if (root.adReceiver)
                root.adReceiver.showAdvertisement()
        }
    }

    Component {
        id: notificationDelegate
        QuillaView.Notification { }
    }

    Notification.List {
        id: notificationList
        objectName: "notificationList"
        z: 200
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        defaultNotificationWidth: 348
        delegate: notificationDelegate
        // The control panel covers the corner and lists the user's notifications:
        // the cards fade out as it fades in, and back as it goes, instead of
        // showing past its edges. Opacity, not visibility: products bind that,
        // and the cards stay loaded.
        opacity: controlPanelPopup.visible ? 1 - controlPanelPopup.opacity : 1
    }

    QuillaGui.ControlPanelPopup {
        id: controlPanelPopup
        notificationDelegate: notificationDelegate
        onPreferencesRequested: root.preferencesAction.trigger()
        onOpened: {
            if (Feedback.NewsCenter)
                Feedback.NewsCenter.seeAll()
            if (Feedback.Analytics)
                Feedback.Analytics.addEvent("ControlPanel", "Show")
        }
    }

    Component.onCompleted: QuillaSingletones.MessageDialog.parent = root
}
