import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A step-by-step introduction over a list of steps ({ imageSource, description }).
Item {
    id: root

    property var steps: []
    property int currentIndex: 0
    readonly property bool lastStep: currentIndex >= steps.length - 1

    signal finished()
    signal skipped()

    implicitWidth: 480
    implicitHeight: step.implicitHeight + 48

    OnboardingStep {
        id: step
        width: parent.width
        imageSource: root.steps.length > 0 ? (root.steps[root.currentIndex].imageSource || "") : ""
        description: root.steps.length > 0 ? (root.steps[root.currentIndex].description || "") : ""
        primaryText: root.lastStep ? qsTr("Finish") : qsTr("Next")
        secondaryText: root.currentIndex > 0 ? qsTr("Back") : ""
        onPrimaryClicked: root.lastStep ? root.finished() : ++root.currentIndex
        onSecondaryClicked: --root.currentIndex
    }

    TextButton {
        anchors.top: step.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Skip")
        visible: !root.lastStep
        onClicked: root.skipped()
    }
}
