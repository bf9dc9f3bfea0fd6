import QtQuick 2.15
import "."
import QtQuick.Templates 2.15 as T
import QtQuick 2.15 as QQ

T.ComboBox {
    id: control

    property var variantList: []
    property Flickable flickable: null
    property int contentHorizontalPadding: 10
    property int contentState: TextFieldStates.DefaultState
    property color delegateTextColor: Theme.palette.textColor
    property color contentItemTextColor: Theme.palette.textColor
    property color highlightedTextColor: Theme.palette.textColor
    property color delegateHoverColor: Theme.palette.listHoveredColor
    property color delegatePressedColor: Theme.palette.listPressedColor
    property url indicatorSource
    property color indicatorColor: delegateTextColor

    function close() {
        popup.close()
    }

    // Whether the element at index is a separator entry.
    function isSeparator(index) {
        var element = variantList ? variantList[index] : undefined
        return !!(element && element.isSeparator)
    }

    function elementText(element, modelData, index) {
        if (!textRole)
            return Array.isArray(control.model) ? control.model[index] : modelData
        if (Array.isArray(control.model))
            return control.model[index][textRole]
        return element[textRole]
    }

    implicitWidth: 200
    implicitHeight: 40
    padding: 0
    rightPadding: 10
    hoverEnabled: true
    font.pixelSize: Theme.textMetrics.pixelSize
    model: variantList

    Connections {
        target: control.flickable
        function onContentXChanged() { control.close() }
        function onContentYChanged() { control.close() }
    }

    delegate: T.ItemDelegate {
        id: entry

        readonly property bool separator: control.isSeparator(index)

        width: control.width
        height: separator ? 1 : control.height
        highlighted: control.highlightedIndex === index
        enabled: !separator
        hoverEnabled: control.hoverEnabled
        padding: 0

        background: Rectangle {
            anchors.fill: parent
            anchors.margins: entry.separator ? 0 : 1
            color: entry.separator ? Theme.palette.delimiterColor
                 : entry.highlighted ? (entry.pressed ? control.delegatePressedColor : control.delegateHoverColor)
                 : "transparent"
        }

        contentItem: Label {
            visible: !entry.separator
            leftPadding: control.contentHorizontalPadding
            rightPadding: control.contentHorizontalPadding
            text: entry.separator ? "" : control.elementText(model, modelData, index)
            color: entry.highlighted ? control.highlightedTextColor : control.delegateTextColor
            font: control.font
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    indicator: ColoredImage {
        x: control.mirrored ? control.rightPadding : control.width - width - control.rightPadding
        y: (control.height - height) / 2
        source: control.indicatorSource
        color: control.indicatorColor
        opacity: control.enabled ? 1 : Theme.palette.disabledOpacity
    }

    contentItem: T.TextField {
        leftPadding: control.contentHorizontalPadding
        rightPadding: control.contentHorizontalPadding
        width: control.width - control.indicator.width - control.rightPadding
        text: control.editable ? control.editText : control.displayText
        enabled: control.editable
        readOnly: control.down
        font: control.font
        color: control.contentItemTextColor
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        clip: true
        // A text field cannot elide; the display text is elided through a metrics object.
        QQ.TextMetrics {
            id: elided
            font: control.font
            elide: Text.ElideRight
            elideWidth: Math.max(0, control.width - control.indicator.width - control.rightPadding
                                    - 2 * control.contentHorizontalPadding)
            text: control.editable ? control.editText : control.displayText
        }
        Binding on text {
            when: !control.editable
            value: elided.elidedText
        }
    }

    popup: T.Popup {
        y: control.height
        width: control.width
        implicitHeight: contentItem.implicitHeight
        padding: 0

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
        }

        background: Rectangle {
            color: Theme.palette.baseColor
            border.color: Theme.palette.borderColor
        }
    }
}
