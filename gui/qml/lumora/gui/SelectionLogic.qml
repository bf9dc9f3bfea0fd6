import QtQuick 2.15

// Mouse and keyboard selection for list and grid views over a NotifySelectionModel.
Item {
    id: root

    property var view: null
    property var selectionModel: null
    property bool alternativeMultiSelect: false
    property int count: view ? view.count : 0
    property int columns: view && view.cellWidth ? Math.max(1, Math.floor(view.width / view.cellWidth)) : 1
    property int pageSize: view && view.height > 0 && (view.cellHeight || view.currentItem)
                           ? Math.max(1, Math.floor(view.height / (view.cellHeight || view.currentItem.height))) * columns
                           : 1

    function indexOf(row) {
        return selectionModel && selectionModel.model ? selectionModel.model.index(row, 0) : row
    }
    function selectOnly(row) {
        if (!selectionModel || row < 0 || row >= count)
            return
        selectionModel.select(indexOf(row), 0x0002 | 0x0001)   // ClearAndSelect
        selectionModel.setCurrentIndex(indexOf(row), 0)
        if (view)
            view.currentIndex = row
    }
    function toggle(row) {
        if (!selectionModel || row < 0 || row >= count)
            return
        selectionModel.select(indexOf(row), 0x0008)            // Toggle
        selectionModel.setCurrentIndex(indexOf(row), 0)
        if (view)
            view.currentIndex = row
    }
    function extendTo(row) {
        if (!selectionModel || row < 0 || row >= count)
            return
        var from = view ? Math.max(0, view.currentIndex) : 0
        selectionModel.clearSelection()
        for (var i = Math.min(from, row); i <= Math.max(from, row); ++i)
            selectionModel.select(indexOf(i), 0x0002)         // Select
    }
    function selectAll() {
        for (var i = 0; i < count; ++i)
            selectionModel.select(indexOf(i), 0x0002)
    }
    function clicked(row, modifiers) {
        if (modifiers & Qt.ShiftModifier)
            extendTo(row)
        else if ((modifiers & Qt.ControlModifier) || alternativeMultiSelect)
            toggle(row)
        else
            selectOnly(row)
    }
    function moveTo(row, modifiers) {
        row = Math.max(0, Math.min(count - 1, row))
        if (modifiers & Qt.ShiftModifier)
            extendTo(row)
        else
            selectOnly(row)
    }
    function handleKey(event) {
        var current = view ? view.currentIndex : -1
        switch (event.key) {
        case Qt.Key_Up: moveTo(current - columns, event.modifiers); break
        case Qt.Key_Down: moveTo(current + columns, event.modifiers); break
        case Qt.Key_Left: moveTo(current - 1, event.modifiers); break
        case Qt.Key_Right: moveTo(current + 1, event.modifiers); break
        case Qt.Key_PageUp: moveTo(current - pageSize, event.modifiers); break
        case Qt.Key_PageDown: moveTo(current + pageSize, event.modifiers); break
        case Qt.Key_Home: moveTo(0, event.modifiers); break
        case Qt.Key_End: moveTo(count - 1, event.modifiers); break
        case Qt.Key_Space: toggle(current); break
        case Qt.Key_A:
            if (!(event.modifiers & Qt.ControlModifier))
                return
            selectAll()
            break
        default:
            return
        }
        event.accepted = true
    }
}
