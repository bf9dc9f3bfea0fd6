import QtQuick 2.15
import QtQuick.Controls 2.15

// The debug tool bar: "Debug Focus" prints the focus chain below the main view.
Rectangle {
    id: root

    property Item mainView: null

    signal focusLogged(var lines)

    // One line per item below item that has the focus or the active focus,
    // indented by "--" per level.
    function focusLines(item, level, lines) {
        if (!item)
            return lines
        var children = item.children
        for (var i = 0; i < children.length; ++i) {
            var child = children[i]
            if (!child.focus && !child.activeFocus)
                continue
            var indent = ""
            for (var l = 0; l < level; ++l)
                indent += "--"
            lines.push("[DEBUG_FOCUS] " + indent + child + " " + child.objectName
                       + " focus: " + child.focus + " activeFocus: " + child.activeFocus)
            focusLines(child, level + 1, lines)
        }
        return lines
    }

    function logFocus() {
        var lines = focusLines(mainView ? mainView : parent, 0, [])
        for (var i = 0; i < lines.length; ++i)
            console.log(lines[i])
        focusLogged(lines)
    }

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 45
    color: "grey"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Button {
            objectName: "debugFocusButton"
            text: qsTr("Debug\nFocus")
            focusPolicy: Qt.NoFocus
            onClicked: root.logFocus()
        }
        Button {
            text: qsTr("None")
            focusPolicy: Qt.NoFocus
        }
        Button {
            text: qsTr("None")
            focusPolicy: Qt.NoFocus
        }
    }
}
