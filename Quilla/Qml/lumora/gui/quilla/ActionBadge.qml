import QtQuick 2.15
import QtGraphicalEffects 1.12
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui

// A wide banner with a title, a description ending in a link, and a button.
// The description and link text are plain text: they are escaped, so markup shows literally.
Item {
    id: root

    enum Type {
        Primary,
        Secondary,
        Critical
    }

    property int badgeType: ActionBadge.Primary
    property string title
    property string description
    property string linkText
    property string buttonText
    property url buttonIconSource
    property bool buttonVisible: true
    property Item blurSource: null
    property Item modalDialogItem: null
    property color fadeLightColor: Gui.Theme.palette.fadeLightColor
    readonly property string descriptionHtml: escapedText(description)
                                              + (linkText !== "" ? " <a href='#'>" + escapedText(linkText) + "</a>" : "")

    // Outside text as styled text that shows literally. Apostrophes need no
    // escaping in text, and styled text knows no numeric entities.
    function escapedText(text) {
        return Base.String.escapeHtml(text).replace(/&#39;/g, "'")
    }
    readonly property alias descriptionLabel: descriptionLabel

    signal buttonClicked()
    signal linkActivated()

    readonly property bool secondary: badgeType === ActionBadge.Secondary
    readonly property bool critical: badgeType === ActionBadge.Critical

    implicitWidth: 904
    implicitHeight: Math.max(textColumn.implicitHeight + 32, 72)

    Item {
        id: blurBackground
        anchors.fill: parent
        visible: (root.secondary || root.critical) && root.blurSource !== null
        layer.enabled: visible
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: blurBackground.width; height: blurBackground.height; radius: 4 }
        }
        FastBlur {
            anchors.fill: parent
            radius: 32
            source: ShaderEffectSource {
                sourceItem: root.blurSource
                sourceRect: root.blurSource ? root.mapToItem(root.blurSource, 0, 0, root.width, root.height)
                                            : Qt.rect(0, 0, 0, 0)
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: root.critical ? Base.Graphics.setAlpha(Gui.Theme.palette.redColor, 0.7)
             : root.secondary ? Base.Graphics.setAlpha(Gui.Theme.palette.whiteBaseColor, 0.8)
             : Gui.Theme.palette.primaryColor
        border.width: root.secondary ? 1 : 0
        border.color: Gui.Theme.palette.borderColor
    }

    Column {
        id: textColumn
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.right: button.visible ? button.left : parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Label {
            width: parent.width
            text: root.title
            elide: Text.ElideRight
            font.weight: Gui.Theme.textMetrics.fontWeightMedium
            color: root.secondary ? "black" : "white"
            visible: text !== ""
        }
        Label {
            id: descriptionLabel
            width: parent.width
            text: root.descriptionHtml
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            visible: root.description !== "" || root.linkText !== ""
            color: root.critical ? Gui.Theme.palette.criticalBadgeDescriptionColor
                 : root.secondary ? Gui.Theme.palette.secondaryBadgeDescriptionColor
                 : Gui.Theme.palette.primaryBadgeDescriptionColor
            linkColor: root.secondary ? Gui.Theme.palette.primaryColor : "white"
            onLinkActivated: root.linkActivated()
        }
    }

    PrimaryButton {
        id: button
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(126, implicitWidth)
        height: 40
        visible: root.buttonVisible
        text: root.buttonText
        iconSource: root.buttonIconSource
        backgroundColor: "white"
        buttonHoveredColor: Gui.Theme.palette.grayFixedBaseColor
        buttonPressedColor: Gui.Theme.palette.grayFixedBaseColor
        textColor: root.critical ? Gui.Theme.palette.redColor : Gui.Theme.palette.primaryColor
        shadowEnabled: true
        onClicked: root.buttonClicked()
    }

    Rectangle {
        id: fade
        anchors.fill: parent
        radius: 4
        color: root.fadeLightColor
        opacity: root.modalDialogItem && root.modalDialogItem.opened ? 0.6 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }
    }
}
