pragma Singleton
import QtQuick 2.15
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// The window's message dialog: views set title, text, buttons and icon type,
// then call openDialog(). The description renders links: callers HTML-escape
// outside text (file names, feed texts) before putting it in.
Gui.MessageDialog {
    id: root

    enum IconType {
        NoIcon,
        AppIcon,
        InfoIcon,
        SuccessIcon,
        QuestionIcon,
        WarningIcon,
        ErrorIcon
    }

    readonly property string errorIconSource: "qrc:/image/dialog_error_icon.png"
    property bool useCustomIcon: false

    signal linkActivated(string link)

    // The window this engine serves; a host may set another parent.
    parent: typeof windowContext !== "undefined" && windowContext ? windowContext.contentItem : null

    closeButtonSource: "qrc:/image/cross.png"
    closeButtonComponent: QuillaGui.IconButton {
        iconSource: root.closeButtonSource
        onClicked: root.closeDialog()
    }
    popupBackground: Rectangle {
        color: Gui.Theme.palette.popupBackgroundColor
        radius: 2
    }

    iconSourceByType: function(type) {
        // In the order of IconType, NoIcon first; no type chosen (-1) is InfoIcon.
        if (type === -1)
            type = 2
        var sources = ["", "qrc:/image/logo.png", "qrc:/image/dialog_info_icon.png",
                       "qrc:/image/dialog_success_icon.png", "qrc:/image/dialog_question_icon.png",
                       "qrc:/image/dialog_warning_icon.png", root.errorIconSource]
        return type >= 0 && type < sources.length ? sources[type] : ""
    }

    buttonComponentByRole: function(role) {
        switch (role) {
        case Gui.MessageDialog.AcceptButton: return acceptButton
        case Gui.MessageDialog.CriticalButton: return criticalButton
        case Gui.MessageDialog.InfoButton: return infoButton
        default: return rejectButton
        }
    }

    Component {
        id: acceptButton
        QuillaGui.PrimaryButton { }
    }
    Component {
        id: rejectButton
        QuillaGui.SecondaryButton { textColor: Gui.Theme.palette.textColor }
    }
    Component {
        id: criticalButton
        QuillaGui.TransparentButton { textColor: Gui.Theme.palette.errorColor }
    }
    Component {
        id: infoButton
        QuillaGui.TransparentButton { textColor: Gui.Theme.palette.primaryColor }
    }

    contentComponent: FocusScope {
        id: content

        property string title
        property string description
        property string iconSource
        property color iconColor
        property bool dontAskRowVisible
        property string dontAskText
        property var buttonsRowModel
        // The buttons in the order shown: right to left on macOS.
        readonly property var orderedButtons: {
            var buttons = Array.isArray(buttonsRowModel) ? buttonsRowModel.slice() : []
            return Base.Platform.isMac() ? buttons.reverse() : buttons
        }
        readonly property real buttonsRowWidth: buttonsColumn.width + 2 * 16
        readonly property alias dontAskChecked: dontAskBox.checked
        readonly property alias buttonsRepeater: buttonsRepeater
        readonly property alias dontAskBox: dontAskBox
        readonly property alias iconCircle: icon
        readonly property alias descriptionLabel: description

        function pressButton(button) {
            if (button && typeof button.callback === "function") {
                if (content.dontAskRowVisible)
                    button.callback(dontAskBox.checked)
                else
                    button.callback()
            }
            if (!button || !button.dontCloseOnClick)
                root.closeDialog()
        }

        function focusAcceptButton() {
            for (var i = 0; i < buttonsRepeater.count; ++i) {
                var loader = buttonsRepeater.itemAt(i)
                if (loader && loader.item && loader.role === Gui.MessageDialog.AcceptButton) {
                    loader.item.forceActiveFocus()
                    return
                }
            }
        }

        Connections {
            target: root
            function onOpenedChanged() {
                if (root.opened)
                    content.focusAcceptButton()
            }
        }

        onDontAskRowVisibleChanged: {
            if (!dontAskRowVisible)
                dontAskBox.checked = false
        }

        implicitHeight: column.implicitHeight

        Column {
            id: column
            width: parent.width

            Item { width: 1; height: 16; visible: icon.visible }
            Rectangle {
                id: icon
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.iconWidth * 1.75
                height: width
                radius: width / 2
                visible: content.iconSource !== ""
                color: root.useCustomIcon ? "transparent"
                     : content.iconSource === root.errorIconSource ? Gui.Theme.palette.errorColor
                     : Gui.Theme.palette.primaryColor
                Image {
                    anchors.centerIn: parent
                    width: root.useCustomIcon ? parent.width : root.iconWidth
                    height: root.useCustomIcon ? parent.height : root.iconHeight
                    source: content.iconSource
                    fillMode: Image.PreserveAspectFit
                }
            }
            Item { width: 1; height: 16 }
            QuillaGui.Label {
                x: 24
                width: parent.width - 48
                text: content.title
                font.pixelSize: Gui.Theme.textMetrics.h1PixelSize
                color: Gui.Theme.palette.textColor
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: text !== ""
            }
            Item { width: 1; height: 8; visible: description.visible }
            QuillaGui.Label {
                id: description
                x: 24
                width: parent.width - 48
                text: content.description
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: text !== ""
                color: Gui.Theme.palette.darkTheme ? Gui.Theme.palette.textSecondaryColor
                                                   : Gui.Theme.palette.darkGrayBaseColor
                onLinkActivated: root.linkActivated(link)
            }
            Item { width: 1; height: 16; visible: dontAskRow.visible }
            Row {
                id: dontAskRow
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                visible: content.dontAskRowVisible
                opacity: dontAskBox.checked ? Gui.Theme.palette.disabledLightOpacity : Gui.Theme.palette.disabledOpacity
                QuillaGui.Checkbox {
                    id: dontAskBox
                    anchors.verticalCenter: parent.verticalCenter
                }
                QuillaGui.Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: content.dontAskText
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: dontAskBox.toggle()
                    }
                }
            }
            Item { width: 1; height: 14 }
            Column {
                id: buttonsColumn
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                width: {
                    var widest = root.buttonMinWidth
                    for (var i = 0; i < buttonsRepeater.count; ++i) {
                        var loader = buttonsRepeater.itemAt(i)
                        if (loader && loader.item)
                            widest = Math.max(widest, loader.item.implicitWidth)
                    }
                    return widest
                }

                Repeater {
                    id: buttonsRepeater
                    // A count, not the array: a JS array model would lose the callbacks.
                    model: content.orderedButtons.length
                    delegate: Loader {
                        readonly property var button: content.orderedButtons[index]
                        readonly property int role: button.role !== undefined ? button.role : -1
                        width: buttonsColumn.width
                        height: 40
                        sourceComponent: root.buttonComponentByRole(role)
                        onLoaded: {
                            // The delegates outlive an opening with as many buttons:
                            // text and click read the current entry.
                            var slot = index
                            item.text = Qt.binding(function() { return content.orderedButtons[slot].text })
                            item.activeFocusOnTab = true
                            item.clicked.connect(function() { content.pressButton(content.orderedButtons[slot]) })
                            if (root.opened && role === Gui.MessageDialog.AcceptButton)
                                item.forceActiveFocus()
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
        }
    }
}
