import QtQuick 2.15
import QtGraphicalEffects 1.12
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// One notification card: kind icon, title, description, buttons and the close
// button. As a popup card (allNotificationsMode false) it floats with a
// shadow; in the control panel's full list it shows its age instead.
Item {
    id: root

    property var viewModel: null
    property bool allNotificationsMode: false
    readonly property bool hovered: mouseArea.containsMouse
    property string timeText: ""

    readonly property var palette: Gui.Theme.palette
    readonly property bool hasButtons: !!viewModel && (!!viewModel.firstAction || !!viewModel.secondAction)

    function iconFor(kind) {
        switch (kind) {
        case 6: return "qrc:/image/notification-error.png"
        case 0: return "qrc:/image/notification-web.png"
        case 1: return "qrc:/image/notification-info.png"
        case 4: return "qrc:/image/notification-settings.png"
        case 5: return "qrc:/image/notification-done.png"
        }
        return ""
    }

    function updateTimestamp() {
        timeText = viewModel ? Base.Transform.timeToString(Date.now() - viewModel.timestamp * 1000, "remain-short")
                             : ""
    }

    implicitWidth: 345
    implicitHeight: content.implicitHeight + 36

    onViewModelChanged: updateTimestamp()
    Component.onCompleted: updateTimestamp()

    Rectangle {
        id: background
        objectName: "background"
        anchors.fill: parent
        radius: root.allNotificationsMode ? 4 : 3
        color: root.palette.darkTheme && root.allNotificationsMode ? root.palette.darkGrayBaseColor
                                                                  : root.palette.popupBackgroundColor
        opacity: !root.allNotificationsMode ? 1 : root.palette.darkTheme ? 0.7 : 0.8
        layer.enabled: !root.allNotificationsMode && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.1)
            verticalOffset: 4
            radius: 7
            samples: 19
            transparentBorder: true
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: !root.allNotificationsMode
        onWheel: wheel.accepted = !root.allNotificationsMode

        // The card's content lies inside, so that the pointer over a button still
        // counts as over the card.
        Column {
            id: content
            objectName: "content"
            anchors.top: parent.top
            anchors.topMargin: 18
            anchors.left: parent.left
            anchors.right: parent.right

            Row {
                objectName: "header"
                x: 16
                width: parent.width - 16 - 40
                spacing: 16

                Gui.ColoredImage {
                    id: kindIcon
                    objectName: "kindIcon"
                    width: 20
                    height: 20
                    sourceSize: Qt.size(20, 20)
                    source: root.viewModel ? root.iconFor(root.viewModel.type) : ""
                    color: root.palette.textColor
                }
                QuillaGui.Label {
                    id: titleLabel
                    objectName: "titleLabel"
                    width: root.allNotificationsMode ? 220 : 230
                    text: root.viewModel ? root.viewModel.title : ""
                    // Feed texts: never read as markup.
                    textFormat: Text.PlainText
                    font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
                    font.weight: root.allNotificationsMode ? Font.Normal : Font.DemiBold
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: root.palette.textColor
                }
            }

            Item {
                width: parent.width
                height: 12
                visible: descriptionLabel.visible
            }
            QuillaGui.Label {
                id: descriptionLabel
                objectName: "descriptionLabel"
                x: 52
                width: parent.width - 52 - 44
                visible: text !== ""
                text: root.viewModel ? root.viewModel.description : ""
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                // A long description is cut off at eight lines, so that the
                // card stays within the window and its close button in reach.
                height: Math.min(implicitHeight, 8 * lineHeight)
                clip: true
                font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
                color: root.palette.textColor
            }

            Item {
                width: parent.width
                height: 16
                visible: buttonRow.visible
            }
            Row {
                id: buttonRow
                objectName: "buttonRow"
                x: 28
                width: parent.width - 2 * 28
                visible: root.hasButtons
                spacing: 20
                layoutDirection: Qt.RightToLeft

                // Right to left: the second button ends the row, the filler takes what is left.
                Repeater {
                    model: root.viewModel ? [root.viewModel.secondAction, root.viewModel.firstAction] : []
                    delegate: QuillaGui.LinkButton {
                        objectName: "actionButton"
                        visible: !!modelData
                        text: modelData ? modelData.title : ""
                        textFormat: Text.PlainText
                        font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
                        onClicked: {
                            if (modelData)
                                modelData.action.trigger()
                        }
                    }
                }
            }
        }

        QuillaGui.Label {
            id: timeLabel
            objectName: "timeLabel"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            visible: root.allNotificationsMode && !root.hovered
            text: root.timeText
            font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
            color: root.palette.popupTextColor
        }

        QuillaGui.IconButton {
            id: closeButton
            objectName: "closeButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            iconSource: "qrc:/image/cross.png"
            tooltipText: qsTr("Close")
            tooltipAlign: Qt.AlignRight
            visible: !root.allNotificationsMode || root.hovered
            onClicked: {
                if (!root.viewModel)
                    return
                if (root.allNotificationsMode)
                    root.viewModel.remove()
                else
                    root.viewModel.close()
            }
        }
    }
}
