import QtQuick 2.15
import QtQuick.Window 2.15
import QtGraphicalEffects 1.12
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui

// The window-wide tooltip: a bubble with an arrow pointing at the item it explains.
Gui.Tooltip {
    id: root

    property bool mapToApplicationWindow: true
    property int textAlignment: Text.AlignLeft
    readonly property int gap: 9
    readonly property int sideOffset: 16
    readonly property int arrowSize: 12
    property bool above: false
    property Item targetItem: null
    readonly property alias label: label
    readonly property alias arrow: arrow

    // The width the text is laid out in.
    function lineWidth(text) {
        var max = maxLineWidth
        var lines = ("" + text).split(/\n|<br\s*\/?>/i)
        if (lines.length > 1) {
            var widest = 0
            for (var i = 0; i < lines.length; ++i) {
                metrics.text = lines[i]
                widest = Math.max(widest, Math.ceil(metrics.advanceWidth))
            }
            return widest
        }
        metrics.text = text
        var width = Math.ceil(metrics.advanceWidth)
        if (width <= max)
            return width + extraWidth
        if (width < 2 * max)
            return Math.ceil(width / 2)
        if (width < 3 * max)
            return Math.ceil(width / 4)
        return max
    }
    readonly property int extraWidth: Base.Platform.isMac() ? 0 : 2

    function updateText(newText) {
        text = newText
        label.width = lineWidth(newText)
    }

    function show(newText, item, alignment, verticalAlignment, keepVisible, textAlignment) {
        if (!newText || newText === "")
            return
        root.textAlignment = textAlignment === undefined ? Text.AlignLeft : textAlignment
        root.alignment = (alignment === undefined ? Qt.AlignHCenter : alignment)
                         | (verticalAlignment === undefined ? Qt.AlignBottom : verticalAlignment)
        updateText(newText)
        targetItem = item
        updatePosition(item, true)
        animationHide.stop()
        if (keepVisible)
            keepVisibleAnimationShow.restart()
        else
            animationShow.restart()
    }

    // The bottom edge the tooltip must stay above, in its parent's coordinates.
    function boundsBottom() {
        if (!parent)
            return 0
        if (mapToApplicationWindow && Window.window)
            return parent.mapFromItem(null, 0, Window.window.height).y
        return parent.height
    }
    function boundsTop() {
        if (!parent)
            return 0
        if (mapToApplicationWindow && Window.window)
            return parent.mapFromItem(null, 0, 0).y
        return 0
    }

    function updatePosition(item, handleWindowBounds) {
        if (!item || !parent)
            return
        var p = item.mapToItem(parent, 0, 0)
        var horizontal = alignment & (Qt.AlignLeft | Qt.AlignRight | Qt.AlignHCenter)
        var newX
        if (horizontal === Qt.AlignLeft)
            newX = p.x - sideOffset
        else if (horizontal === Qt.AlignRight)
            newX = p.x + item.width + sideOffset - width
        else
            newX = p.x + (item.width - width) / 2

        var below = p.y + item.height + gap
        var overTop = p.y - height - gap
        var wantAbove = (alignment & Qt.AlignTop) !== 0
        if (!wantAbove && below + height > boundsBottom())
            wantAbove = true
        if (wantAbove && overTop < boundsTop())
            wantAbove = false
        above = wantAbove

        if (handleWindowBounds)
            newX = Math.max(0, Math.min(parent.width - width, newX))
        x = newX
        y = wantAbove ? overTop : below
        var itemCentre = p.x + item.width / 2 - newX
        arrow.x = Math.max(arrowSize, Math.min(width - 2 * arrowSize, itemCentre - arrowSize / 2))
    }

    onShowTooltipRequested: show(text, item, alignment, valighment, keepVisible, textAlignment)

    width: label.width + 32
    height: label.height + 16
    z: 10000

    animationShow: SequentialAnimation {
        PropertyAction { target: root; property: "opacity"; value: 0 }
        PauseAnimation { duration: 500 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 50 }
    }
    keepVisibleAnimationShow: SequentialAnimation {
        PropertyAction { target: root; property: "opacity"; value: 0 }
        PauseAnimation { duration: 500 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 50 }
    }
    animationHide: NumberAnimation { target: root; property: "opacity"; to: 0; duration: 50 }

    TextMetrics {
        id: metrics
        font: label.font
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: Gui.Theme.palette.lightBaseColor
        border.width: 1
        border.color: Gui.Theme.palette.borderColor
        radius: 2
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.1)
            verticalOffset: 4
            radius: 5
            samples: 11
            transparentBorder: true
        }
    }

    Rectangle {
        id: arrow
        width: root.arrowSize
        height: root.arrowSize
        y: root.above ? root.height - height / 2 - 1 : -height / 2 + 1
        rotation: root.above ? 225 : 45
        color: Gui.Theme.palette.lightBaseColor
        border.width: 1
        border.color: Gui.Theme.palette.borderColor
    }
    // Covers the arrow's inner half so that it joins the bubble without a seam.
    Rectangle {
        x: arrow.x - 2
        width: arrow.width + 4
        height: arrow.height / 2 + 1
        y: root.above ? root.height - height - 1 : 1
        color: Gui.Theme.palette.lightBaseColor
    }

    Label {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: Gui.Theme.palette.popupTextColor
        wrapMode: Text.Wrap
        horizontalAlignment: root.textAlignment
    }
}
