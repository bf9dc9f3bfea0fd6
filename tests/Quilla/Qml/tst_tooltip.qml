import QtQuick 2.15
import QtTest 1.2
import lumora.gui.quilla 1.0 as QuillaGui

// The window tooltip: its width rules, placement and animations.
TestCase {
    id: testCase
    name: "Tooltip"
    width: 500
    height: 400
    visible: true
    when: windowShown

    Item {
        id: host
        anchors.fill: parent

        QuillaGui.Tooltip { id: tooltip }

        Rectangle { id: topItem; x: 200; y: 10; width: 100; height: 20 }
        Rectangle { id: bottomItem; x: 200; y: 370; width: 100; height: 20 }
        Rectangle { id: rightEdgeItem; x: 470; y: 100; width: 30; height: 20 }
    }

    TextMetrics {
        id: measure
        font: tooltip.label.font
    }

    function advance(text) {
        measure.text = text
        return Math.ceil(measure.advanceWidth)
    }

    // A single-line text about ratio times maxLineWidth wide.
    function textOf(ratio) {
        var text = ""
        while (advance(text + "word ") < ratio * tooltip.maxLineWidth)
            text += "word "
        return text + "word"
    }

    function init() {
        tooltip.opacity = 0
    }

    function test_lineWidth_data() {
        return [
            { tag: "fits", ratio: 0.2, expect: function(w) { return w + 2 } },
            { tag: "1.5 times", ratio: 1.5, expect: function(w) { return Math.ceil(w / 2) } },
            { tag: "2.5 times", ratio: 2.5, expect: function(w) { return Math.ceil(w / 4) } },
            { tag: "3 times", ratio: 3, expect: function(w) { return tooltip.maxLineWidth } },
        ]
    }

    function test_lineWidth(data) {
        var text = textOf(data.ratio)
        var width = advance(text)
        compare(tooltip.lineWidth(text), data.expect(width), "advance " + width)
        tooltip.updateText(text)
        compare(tooltip.width, tooltip.label.width + 32)
        compare(tooltip.height, tooltip.label.height + 16)
    }

    function test_lineBreaksTakeTheWidestLine() {
        var text = "short\na rather longer line\nmid"
        compare(tooltip.lineWidth(text), advance("a rather longer line"))
    }

    function test_placedBelowWithArrowUp() {
        tooltip.show("Hint", topItem)
        compare(tooltip.above, false)
        compare(tooltip.y, topItem.y + topItem.height + 9)
        compare(tooltip.x, topItem.x + (topItem.width - tooltip.width) / 2)
        compare(tooltip.arrow.rotation, 45)
    }

    function test_nearTheBottomGoesAboveWithArrowDown() {
        tooltip.show("Hint", bottomItem)
        compare(tooltip.above, true)
        compare(tooltip.y + tooltip.height, bottomItem.y - 9)
        compare(tooltip.arrow.rotation, 225)
    }

    function test_alignments_data() {
        return [
            { tag: "left", align: Qt.AlignLeft, x: function() { return topItem.x - 16 } },
            { tag: "right", align: Qt.AlignRight, x: function() { return topItem.x + topItem.width + 16 - tooltip.width } },
        ]
    }

    function test_alignments(data) {
        tooltip.show("Hint", topItem, data.align)
        compare(tooltip.x, data.x())
    }

    function test_keptInsideItsParentNearTheEdge() {
        tooltip.show("A somewhat longer hint", rightEdgeItem)
        compare(tooltip.x + tooltip.width, host.width)
        // The arrow still points at the item.
        var arrowCentre = tooltip.mapToItem(host, tooltip.arrow.x + tooltip.arrow.width / 2, 0).x
        verify(arrowCentre > rightEdgeItem.x - tooltip.arrow.width, arrowCentre)
    }

    function test_showsAfterAPauseAndHides() {
        tooltip.show("Hint", topItem)
        compare(tooltip.visible, false)
        tryCompare(tooltip, "opacity", 1, 2000)
        verify(tooltip.visible)
        tooltip.hideTooltip()
        tryCompare(tooltip, "opacity", 0, 1000)
        compare(tooltip.visible, false)
    }

    function test_emptyTextShowsNothing() {
        tooltip.show("Before", topItem)
        var x = tooltip.x
        tooltip.show("", bottomItem)
        compare(tooltip.text, "Before")
        compare(tooltip.x, x)
    }

    function test_showTooltipRequestPositions() {
        tooltip.showTooltip("Asked", bottomItem)
        compare(tooltip.text, "Asked")
        compare(tooltip.above, true)
    }
}
