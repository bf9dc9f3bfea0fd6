import QtQuick 2.15
import "."
import QtQuick.Templates 2.15 as T

// Base of an in-window message dialog; the derived type supplies the content and the buttons.
Item {
    id: root

    enum ButtonType {
        AcceptButton,
        RejectButton,
        CriticalButton,
        InfoButton
    }

    readonly property string defaultTitle: ""
    readonly property string defaultText: ""
    readonly property string defaultIconSource: ""
    readonly property color defaultIconColor: "#00000000"
    readonly property bool defaultShowCheckbox: false
    readonly property string defaultCheckboxText: qsTr("Do not ask again")
    readonly property var defaultButtons: null
    readonly property int defaultIconType: -1
    readonly property bool defaultClosable: true

    property string title: defaultTitle
    property string text: defaultText
    property string iconSource: defaultIconSource
    property color iconColor: defaultIconColor
    property bool showCheckbox: defaultShowCheckbox
    property string checkboxText: defaultCheckboxText
    property var buttons: defaultButtons
    property int iconType: defaultIconType
    property bool closable: defaultClosable

    readonly property alias opened: popup.opened
    readonly property alias content: contentLoader.item

    property int popupMinWidth: 280
    property int popupMinHeight: 208
    property int buttonMinWidth: 248
    property int iconWidth: 32
    property int iconHeight: 32
    property int closeButtonMargins: 16
    property Item popupBackground: Rectangle {
        color: Theme.palette.mutedBaseColor
        radius: 4
    }
    property Component closeButtonComponent: IconButton11 {
        iconSource: root.closeButtonSource
        onClicked: root.closeDialog()
    }
    property bool closeButtonVisible: closable
    readonly property real closeButtonWidth: closeButtonLoader.item ? closeButtonLoader.item.width : 0

    // Supplied by the derived type.
    property string closeButtonSource
    property Component contentComponent: null
    property var iconSourceByType: function(type) { return "" }
    property var buttonComponentByRole: function(role) { return null }

    function openDialog() {
        popup.closePolicy = closable ? (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside) : T.Popup.NoAutoClose
        var item = contentLoader.item
        if (item) {
            item.title = title
            item.description = text
            item.iconSource = iconSource !== "" ? iconSource : iconSourceByType(iconType)
            if (item.hasOwnProperty("iconColor"))
                item.iconColor = iconColor
            item.dontAskRowVisible = showCheckbox
            item.dontAskText = checkboxText
            item.buttonsRowModel = buttons
        }
        closeButtonVisible = closable
        reset()
        popup.open()
    }

    function closeDialog() {
        popup.close()
    }

    function reset() {
        title = defaultTitle
        text = defaultText
        iconSource = defaultIconSource
        iconColor = defaultIconColor
        showCheckbox = defaultShowCheckbox
        checkboxText = defaultCheckboxText
        buttons = defaultButtons
        iconType = defaultIconType
        closable = defaultClosable
    }

    anchors.centerIn: parent
    implicitWidth: popup.width
    implicitHeight: popup.height

    T.Popup {
        id: popup

        modal: true
        focus: true
        padding: 0
        background: root.popupBackground
        width: Math.max(root.popupMinWidth, contentScope.implicitWidth)
        height: Math.max(root.popupMinHeight, contentScope.implicitHeight)

        contentItem: FocusScope {
            id: contentScope

            implicitWidth: contentLoader.item && contentLoader.item.buttonsRowWidth !== undefined
                           ? contentLoader.item.buttonsRowWidth : 0
            implicitHeight: contentLoader.item ? contentLoader.item.implicitHeight : 0

            Loader {
                id: contentLoader
                width: parent.width
                focus: true
                sourceComponent: root.contentComponent
            }

            Loader {
                id: closeButtonLoader
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: root.closeButtonMargins
                active: root.closeButtonSource !== ""
                visible: root.closeButtonVisible
                sourceComponent: root.closeButtonComponent
            }
        }
    }
}
