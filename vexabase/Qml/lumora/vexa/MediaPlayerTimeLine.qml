import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// A seek bar over a duration in milliseconds; its tooltip shows the time as "H:mm:ss".
QuillaGui.Slider {
    id: root

    property real duration: 0
    property real playPosition: 0

    signal seekRequested(real playPosition)

    function timeText(milliseconds) {
        var seconds = Math.max(0, Math.floor(milliseconds / 1000))
        var hours = Math.floor(seconds / 3600)
        var minutes = Math.floor(seconds % 3600 / 60)
        var rest = seconds % 60
        return hours + ":" + (minutes < 10 ? "0" : "") + minutes + ":" + (rest < 10 ? "0" : "") + rest
    }

    from: 0
    to: Math.max(0, duration)
    value: playPosition
    hoverEnabled: true
    onMoved: root.seekRequested(value)

    onHoveredChanged: {
        if (typeof windowTooltip === "undefined" || !windowTooltip)
            return
        if (hovered)
            windowTooltip.showTooltip(timeText(value), root.handle, Qt.AlignHCenter, Qt.AlignTop)
        else
            windowTooltip.hideTooltip()
    }
}
