import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC2
import QtGraphicalEffects 1.12
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui

// The frame of an in-window dialog: a header with title, back and close
// buttons over the content.
FocusScope {
    id: root

    property string title
    property int titleTopMargin: 20
    property bool backButtonVisible: false
    property bool backButtonEnabled: true
    property bool closable: true
    property QQC2.Action headerAction: null
    property int headerLeftMargin: 24
    property int headerRightMargin: 24
    readonly property int headerHeight: 64
    default property alias content: contentItem.data
    property alias contentClip: contentItem.clip
    property bool shadowEnabled: false
    property color backgroundColor: Gui.Theme.palette.lightBaseColor
    property real backgroundOpacity: 1
    property color borderColor: Gui.Theme.palette.borderColor
    property int borderWidth: 0
    property real radius: 4
    property alias closeButtonHoveredColor: closeButton.backgroundHoveredColor
    property alias closeButtonPressedColor: closeButton.backgroundPressedColor
    property Item blurSourceItem: null
    property rect blurSourceRect: Qt.rect(x, y, width, height)
    property real blurRadius: 50
    readonly property alias closeAction: closeAction
    readonly property alias contentArea: contentItem
    readonly property alias backButton: backButton
    readonly property alias closeButton: closeButton

    signal closeRequested()
    signal backRequested()

    implicitWidth: 852
    implicitHeight: 520

    QQC2.Action {
        id: closeAction
        enabled: root.visible
        onTriggered: root.closeRequested()
    }
    Shortcut {
        // The platform's close key and Escape; Ctrl+W joins them on Windows.
        sequences: Base.Platform.isWindows() ? [StandardKey.Close, "Escape", "Ctrl+W"] : [StandardKey.Close, "Escape"]
        enabled: closeAction.enabled
        onActivated: closeAction.trigger()
    }

    Item {
        id: blurBackground
        anchors.fill: parent
        visible: root.blurSourceItem !== null
        layer.enabled: visible
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: blurBackground.width; height: blurBackground.height; radius: root.radius }
        }
        FastBlur {
            anchors.fill: parent
            radius: root.blurRadius
            source: ShaderEffectSource {
                sourceItem: root.blurSourceItem
                sourceRect: root.blurSourceRect
                live: true
            }
        }
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: root.backgroundColor
        opacity: root.backgroundOpacity
        radius: root.radius
        border.width: root.borderWidth
        border.color: root.borderColor
        layer.enabled: root.shadowEnabled && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.1)
            verticalOffset: 2
            radius: 6
            samples: 13
            transparentBorder: true
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }

    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.headerLeftMargin
        anchors.rightMargin: root.headerRightMargin
        height: root.headerHeight

        IconButton {
            id: backButton
            anchors.left: parent.left
            anchors.verticalCenter: titleLabel.verticalCenter
            visible: root.backButtonVisible
            enabled: root.backButtonEnabled
            iconSource: "qrc:/image/arrow-right.png"
            iconRotation: 180
            onClicked: root.backRequested()
        }

        Label {
            id: titleLabel
            objectName: "titleLabel"
            anchors.left: backButton.visible ? backButton.right : parent.left
            anchors.leftMargin: backButton.visible ? 8 : 0
            anchors.right: closeButton.visible ? closeButton.left : parent.right
            anchors.rightMargin: closeButton.visible ? 8 : 0
            anchors.top: parent.top
            anchors.topMargin: root.titleTopMargin
            text: root.title
            // Titles may be file names: never read as markup.
            textFormat: Text.PlainText
            font.pixelSize: Gui.Theme.textMetrics.h1PixelSize
            font.letterSpacing: 0.7
            color: Gui.Theme.palette.textColor
            elide: Text.ElideRight

            MouseArea {
                anchors.fill: parent
                enabled: root.headerAction !== null && root.headerAction.enabled
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: root.headerAction.trigger()
            }
        }

        IconButton {
            id: closeButton
            anchors.right: parent.right
            anchors.verticalCenter: titleLabel.verticalCenter
            visible: root.closable
            iconSource: "qrc:/image/cross.png"
            onClicked: closeAction.trigger()
        }
    }

    Item {
        id: contentItem
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
    }
}
