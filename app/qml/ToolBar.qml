import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtGraphicalEffects 1.15
import lumora.gui 1.1 as Gui
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import "." as Views

// The bar above the list: the add button, the compression options and the
// button of the control panel.
FocusScope {
    id: root

    property var viewModel: null
    readonly property bool muted: !viewModel || viewModel.itemsCount === 0
    readonly property bool minimized: width < 800
    readonly property alias compressButton: compressButton
    readonly property alias compactCompressButton: compactCompressButton
    readonly property alias optimizationSettings: optimizationSettings
    readonly property alias userButton: userButton

    signal addItemsRequested()
    signal controlPanelRequested()

    implicitHeight: 64
    height: 64

    Rectangle {
        id: background
        objectName: "toolBarBackground"
        anchors.fill: parent
        radius: 2
        color: Gui.Theme.palette.baseColor
        visible: !root.muted
        layer.enabled: visible && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.1)
            horizontalOffset: 0
            verticalOffset: 4
            samples: 13
            transparentBorder: true
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 24
        spacing: 0

        QuillaGui.PrimaryButton {
            id: compressButton
            objectName: "compressButton"
            Layout.preferredHeight: 40
            visible: !root.muted
            iconSource: "qrc:/image/plus.png"
            text: root.minimized ? "" : qsTr("Compress")
            tooltipText: root.minimized ? qsTr("Compress") : ""
            tooltipAlign: Qt.AlignLeft
            leftPadding: root.minimized ? 10 : 24
            rightPadding: root.minimized ? 10 : 24
            onClicked: root.addItemsRequested()
        }

        QuillaGui.ShadowButton {
            id: compactCompressButton
            objectName: "compactCompressButton"
            Layout.preferredHeight: 40
            visible: root.muted
            padding: 10
            iconSource: "qrc:/image/plus.png"
            tooltipText: qsTr("Compress")
            tooltipAlign: Qt.AlignLeft
            textColor: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.textColor : Gui.Theme.palette.primaryColor
            onClicked: root.addItemsRequested()
        }

        Views.ToolBarOptimizationSettings {
            id: optimizationSettings
            viewModel: root.viewModel
            Layout.leftMargin: 14
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
        }

        QuillaGui.UserButton {
            id: userButton
            objectName: "userButton"
            Layout.leftMargin: 16
            onClicked: root.controlPanelRequested()
        }
    }
}
