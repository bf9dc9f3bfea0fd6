import QtQuick 2.15

// Wheel scrolling of a flickable by exactly the wheel's delta, without kinetic scrolling.
WheelHandler {
    id: handler

    property Flickable flickable: null
    property real inlineHeaderHeight: 0
    property real velocity: 0

    acceptedButtons: Qt.NoButton
    enabled: flickable !== null && flickable.interactive
    target: null

    onWheel: {
        var delta = event.angleDelta.y
        velocity = delta
        var top = flickable.originY
        var end = flickable.originY + flickable.contentHeight - flickable.height - inlineHeaderHeight
        if ((delta > 0 && flickable.contentY <= top) || (delta < 0 && flickable.contentY >= end))
            return
        var position = flickable.contentY - delta
        if (position < top)
            flickable.contentY = top
        else if (position > end)
            flickable.contentY = Math.max(top, end)
        else
            flickable.contentY = position
    }
}
