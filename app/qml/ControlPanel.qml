import QtQuick 2.15
import QtQuick.Layouts 1.15
import lumora.gui.quilla 1.0 as QuillaGui

// The control panel's content with the product's buttons.
QuillaGui.ControlPanel {
    id: root

    property var viewModel: null
    property bool feedbackButtonVisible: true
    readonly property alias feedbackButton: feedbackButton

    signal feedbackRequested()

    buttons: [
        QuillaGui.ControlPanelButton {
            id: feedbackButton
            objectName: "feedbackButton"
            Layout.fillWidth: true
            image: "qrc:/image/feedback.png"
            text: qsTr("Send Feedback")
            visible: root.feedbackButtonVisible
            onClicked: root.feedbackRequested()
        }
    ]
}
