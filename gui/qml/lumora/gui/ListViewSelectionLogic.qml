import QtQuick 2.15

// Mouse and keyboard selection for a list view over a NotifySelectionModel.
SelectionLogic {
    id: root

    columns: 1

    function handleListKey(event) {
        if (event.key === Qt.Key_Space && (event.modifiers & Qt.ControlModifier)) {
            toggle(view ? view.currentIndex : -1)
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right || event.key === Qt.Key_PageUp
                || event.key === Qt.Key_PageDown || event.key === Qt.Key_Space)
            return
        handleKey(event)
    }
}
