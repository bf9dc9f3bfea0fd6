import QtQuick 2.15
import QtTest 1.2
import lumora.gui.quilla 1.0 as QuillaGui

// Combo boxes over list models with an index.
TestCase {
    id: testCase
    name: "ComboBoxes"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: titledComponent
        QuillaGui.TitledComboBox {
            width: 300
            title: "Format"
        }
    }
    Component {
        id: withMenuComponent
        QuillaGui.ComboBoxWithMenu {
            title: "Sort by"
            currentValue: "Name"
        }
    }
    Component {
        id: spyComponent
        SignalSpy { }
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function test_titledComboBoxFollowsTheModelWithoutWritingBack() {
        var model = listModels.create(["PNG", "JPEG", "WebP"])
        var box = createTemporaryObject(titledComponent, testCase, { listModel: model })
        compare(box.comboBox.currentIndex, 0)
        compare(box.comboBox.displayText, "PNG")
        var changes = spy(model, "indexChanged")
        listModels.setIndex(model, 2)
        compare(box.comboBox.currentIndex, 2)
        compare(box.comboBox.displayText, "WebP")
        compare(changes.count, 1)
        compare(model.index, 2)
    }

    function test_titledComboBoxChoiceWritesTheIndex() {
        var model = listModels.create(["PNG", "JPEG", "WebP"])
        var box = createTemporaryObject(titledComponent, testCase, { listModel: model })
        var changes = spy(model, "indexChanged")
        var combo = box.comboBox
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        combo.popup.contentItem.forceLayout()
        var entry = combo.popup.contentItem.itemAtIndex(1)
        verify(entry)
        mouseClick(entry)
        tryCompare(model, "index", 1)
        compare(changes.count, 1)
        compare(combo.displayText, "JPEG")
        // A later change from the model side still shows.
        listModels.setIndex(model, 0)
        compare(combo.currentIndex, 0)
    }

    function test_withMenuOpensAboveNearTheBottom() {
        var box = createTemporaryObject(withMenuComponent, testCase, { model: ["A", "B", "C"], y: testCase.height - 20 })
        verify(box.opensAbove)
        verify(box.popupY < 0)
        compare(box.popupY, -36 * 3 - 8)
        mouseClick(box)
        verify(box.menuObject)
        tryCompare(box.menuObject, "opened", true)
        verify(box.menuObject.y < box.mapToItem(null, 0, 0).y)
        mouseClick(box)
        tryVerify(function() { return box.menuObject === null })
    }

    function test_withMenuOpensBelowWithRoom() {
        var box = createTemporaryObject(withMenuComponent, testCase, { model: ["A", "B"], y: 20 })
        verify(!box.opensAbove)
        compare(box.popupY, box.implicitHeight + 8)
        compare(box.popupX, -6)
        box.menuVAlign = Qt.AlignTop
        verify(box.opensAbove)
        compare(box.popupY, -36 * 2 - 8)
    }

    function entriesOf(box) {
        var menu = box.menuObject
        var result = []
        for (var i = 0; i < menu.count; ++i)
            result.push(menu.itemAt(i))
        return result
    }

    function test_forcedIndexShowsTwoCheckedEntries() {
        var model = listModels.create(["Name", "Size", "Date"])
        listModels.setIndex(model, 2)
        var box = createTemporaryObject(withMenuComponent, testCase, { model: model, y: 20 })
        box.forcedMenuIndexСhecked = 0
        mouseClick(box)
        tryCompare(box.menuObject, "opened", true)
        var entries = entriesOf(box)
        compare(entries.length, 3)
        compare(entries[0].checked, true)
        compare(entries[1].checked, false)
        compare(entries[2].checked, true)
        compare(entries[0].height, 36)
        compare(entries[0].width, 200)
        box.close()
    }

    function test_choosingWritesTheIndexThenSignals() {
        var model = listModels.create(["Name", "Size", "Date"])
        var box = createTemporaryObject(withMenuComponent, testCase, { model: model, y: 20 })
        var order = []
        var onModel = function() { order.push("model " + model.index) }
        var onBox = function(index) { order.push("box " + index) }
        model.indexChanged.connect(onModel)
        box.indexChanged.connect(onBox)
        mouseClick(box)
        tryCompare(box.menuObject, "opened", true)
        entriesOf(box)[1].triggered()
        model.indexChanged.disconnect(onModel)
        compare(order, ["model 1", "box 1"])
        compare(model.index, 1)
    }

    function test_entriesHiddenOrDisabled() {
        var box = createTemporaryObject(withMenuComponent, testCase, {
            model: [ { text: "One" }, { text: "Two", visible: false }, "Three" ], y: 20, disabledDelegates: [2] })
        compare(box.visibleEntryCount, 2)
        mouseClick(box)
        tryCompare(box.menuObject, "opened", true)
        var entries = entriesOf(box)
        compare(entries.length, 2)
        compare(entries[0].text, "One")
        compare(entries[1].text, "Three")
        compare(entries[1].enabled, false)
        box.close()
    }

    function test_badModelGivesAnEmptyMenu_data() {
        return [ { tag: "number", model: 5 }, { tag: "object", model: { foo: 1 } }, { tag: "string", model: "abc" },
                 { tag: "null", model: null } ]
    }

    function test_badModelGivesAnEmptyMenu(data) {
        var box = createTemporaryObject(withMenuComponent, testCase, { y: 20 })
        box.model = data.model
        compare(box.entries.length, 0)
        mouseClick(box)
        verify(box.menuObject)
        compare(box.menuObject.count, 0)
        box.close()
    }
}
