import QtQuick 2.15
import "."
import QtQuick.Templates 2.15 as T

T.TextField {
    id: control

    property int placeholderPixelSize: font.pixelSize
    property real placeholderTextOpacity: 1
    property int contentState: TextFieldStates.DefaultState
    property bool contextMenuVisible: menu ? menu.visible : false
    property var menu: null
    // A regular expression whose matches are removed from the text; anything else removes nothing.
    property var removePattern: null

    implicitWidth: 400
    implicitHeight: 40
    font.pixelSize: Theme.textMetrics.pixelSize
    selectByMouse: true
    color: Theme.palette.textColor
    opacity: enabled ? 1 : Theme.palette.disabledOpacity
    selectedTextColor: Theme.palette.highlightedTextColor
    selectionColor: Theme.palette.highlightColor
    verticalAlignment: TextInput.AlignVCenter

    onTextChanged: {
        if (!(removePattern instanceof RegExp))
            return
        var pattern = new RegExp(removePattern.source, removePattern.flags.indexOf("g") < 0
                                 ? removePattern.flags + "g" : removePattern.flags)
        var cleaned = text.replace(pattern, "")
        if (cleaned !== text)
            text = cleaned
    }

    onReleased: {
        if (event.button === Qt.RightButton && menu) {
            var start = selectionStart
            var end = selectionEnd
            menu.popup(control, event.x, event.y)
            select(start, end)
        }
    }

    Label {
        anchors.fill: parent
        leftPadding: control.leftPadding
        rightPadding: control.rightPadding
        topPadding: control.topPadding
        bottomPadding: control.bottomPadding
        text: control.placeholderText
        color: Theme.palette.textSecondaryColor
        opacity: control.placeholderTextOpacity
        font.pixelSize: control.placeholderPixelSize
        horizontalAlignment: control.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: control.length === 0 && control.preeditText === ""
                 && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
    }
}
