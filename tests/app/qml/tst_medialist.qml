import QtQuick 2.15
import QtTest 1.15
import lumora.gui.quilla.singletones 1.0 as QuillaGui

// The media list over stub items: Delete and Shift+Delete act on the item of
// the row last pressed, whatever rows come or go around it, and on nothing
// once that item has left the list.
TestCase {
    id: testCase
    name: "MediaList"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component { id: stub; StubMediaItem { } }
    Component { id: fakeViewModel; FakeMainViewModel { } }

    property var viewModel: null
    property var list: null

    function init() {
        viewModel = createTemporaryObject(fakeViewModel, testCase)
        list = null
    }

    function cleanup() {
        if (QuillaGui.MessageDialog.opened)
            QuillaGui.MessageDialog.closeDialog()
        tryVerify(function() { return !QuillaGui.MessageDialog.opened })
    }

    function makeList() {
        var component = Qt.createComponent("qrc:/qml/MediaList.qml")
        compare(component.status, Component.Ready, component.errorString())
        list = createTemporaryObject(component, testCase, { width: 1000, height: 700, viewModel: viewModel })
        QuillaGui.MessageDialog.parent = list
        waitForRendering(list)
        return list
    }

    // Newest first, as the program lists them.
    function add(title) {
        var item = createTemporaryObject(stub, testCase, { title: title })
        viewModel.mediaItems.prepend(item)
        return item
    }

    function rowOf(item) {
        var view = list.listView
        view.forceLayout()
        for (var i = 0; i < view.count; ++i) {
            var row = view.itemAtIndex(i)
            if (row && row.viewModel === item)
                return row
        }
        return null
    }

    function press(item, button) {
        var row = rowOf(item)
        verify(row !== null, item.title + " has a row")
        mousePress(row, 100, 30, button)
        mouseRelease(row, 100, 30, button)
        if (button === Qt.RightButton) {
            tryVerify(function() { return row.menuLoader.item && row.menuLoader.item.opened })
            row.menuLoader.item.close()
            tryVerify(function() { return !row.menuLoader.active })
        }
    }

    // Presses Delete, then Shift+Delete and answers Remove when asked. Gives
    // each item's calls by title and the question asked, if any, as JSON.
    function pressKeys(items) {
        var dialog = QuillaGui.MessageDialog
        list.forceActiveFocus()
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Delete, Qt.ShiftModifier)
        var question = ""
        if (dialog.opened) {
            question = dialog.content.title
            dialog.content.pressButton(dialog.content.buttonsRowModel[0])
            tryVerify(function() { return !dialog.opened })
        }
        var calls = {}
        for (var i = 0; i < items.length; ++i) {
            if (items[i].calls.length > 0)
                calls[items[i].title] = items[i].calls
        }
        return JSON.stringify({ calls: calls, question: question })
    }

    readonly property string removeFileQuestion: "Are you sure that you want to permanently remove this file?"

    readonly property string nothing: JSON.stringify({ calls: {}, question: "" })

    // Rows c, b, a; b pressed, then the list changes: "removed" rows go,
    // "cleared" empties it, "added" new rows come on top, "pressedAfter" is
    // pressed next. "chosen" is the item the keys then act on, "" for none.
    function test_keysActOnThePressedItem_data() {
        return [
            { tag: "left press", chosen: "b" },
            { tag: "right press", right: true, chosen: "b" },
            { tag: "pressed row removed", removed: ["b"], chosen: "" },
            { tag: "pressed row removed, right press", right: true, removed: ["b"], chosen: "" },
            { tag: "row above removed", removed: ["c"], chosen: "b" },
            { tag: "row below removed", removed: ["a"], chosen: "b" },
            { tag: "rows added above", added: 3, chosen: "b" },
            { tag: "pressed row pushed out of view", added: 40, outOfView: true, chosen: "b" },
            { tag: "all removed, rows added", cleared: true, added: 3, chosen: "" },
            { tag: "pressed row removed, another pressed", removed: ["b"], pressedAfter: "a", chosen: "a" }
        ]
    }

    function test_keysActOnThePressedItem(data) {
        var byTitle = { a: add("a"), b: add("b"), c: add("c") }
        var items = [byTitle.a, byTitle.b, byTitle.c]
        makeList()
        tryCompare(list.listView, "count", 3)
        press(byTitle.b, data.right ? Qt.RightButton : Qt.LeftButton)

        var model = viewModel.mediaItems
        var removed = data.removed || []
        for (var i = 0; i < removed.length; ++i)
            model.remove(byTitle[removed[i]])
        if (data.cleared)
            model.clear()
        for (var j = 0; j < (data.added || 0); ++j)
            items.push(add("new " + j))
        tryCompare(list.listView, "count", model.count)
        if (data.pressedAfter)
            press(byTitle[data.pressedAfter], Qt.LeftButton)
        // The view takes the changes in before the next key can reach it.
        list.listView.forceLayout()
        if (data.outOfView)
            verify(rowOf(byTitle.b) === null, "b is out of view")

        var calls = {}
        if (data.chosen !== "")
            calls[data.chosen] = ["deleteItem", "deleteItem(true)"]
        compare(pressKeys(items),
                JSON.stringify({ calls: calls, question: data.chosen !== "" ? removeFileQuestion : "" }))
    }

    // The list may already hold items when it is made: the keys wait for a press.
    function test_keysActOnNothingBeforeAPress() {
        var a = add("a")
        var b = add("b")
        makeList()
        tryCompare(list.listView, "count", 2)
        compare(pressKeys([a, b]), nothing)
        var c = add("c")
        tryCompare(list.listView, "count", 3)
        compare(pressKeys([a, b, c]), nothing)
    }
}
