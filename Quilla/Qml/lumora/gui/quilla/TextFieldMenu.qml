import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC2

// The context menu of a text field.
Menu {
    id: root

    property Item textField: null

    function act(operation) {
        if (!textField)
            return
        operation()
        textField.forceActiveFocus()
    }

    MenuItem {
        text: qsTr("Undo")
        enabled: root.textField && root.textField.canUndo
        onTriggered: root.act(function() { root.textField.undo() })
    }
    MenuItem {
        text: qsTr("Redo")
        enabled: root.textField && root.textField.canRedo
        onTriggered: root.act(function() { root.textField.redo() })
    }
    MenuSeparator { }
    MenuItem {
        text: qsTr("Cut")
        enabled: root.textField && !root.textField.readOnly && root.textField.selectedText !== ""
        onTriggered: root.act(function() { root.textField.cut() })
    }
    MenuItem {
        text: qsTr("Copy")
        enabled: root.textField && root.textField.selectedText !== ""
        onTriggered: root.act(function() { root.textField.copy() })
    }
    MenuItem {
        text: qsTr("Paste")
        enabled: root.textField && root.textField.canPaste
        onTriggered: root.act(function() { root.textField.paste() })
    }
    MenuSeparator { }
    MenuItem {
        text: qsTr("Select All")
        enabled: root.textField !== null
        onTriggered: root.act(function() { selectAllLater.restart() })
    }

    Timer {
        id: selectAllLater
        interval: 0
        onTriggered: {
            if (root.textField)
                root.textField.selectAll()
        }
    }
}
