import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A circular progress ring; progress is in percent.
Item {
    id: root

    property bool active: true
    property real progress: 0
    property bool onlyCurrent: false
    property color initialLineColor: Gui.Theme.palette.grayBaseColor
    property color progressLineColor: Gui.Theme.palette.primaryColor
    readonly property real lineWidth: width * 0.05

    implicitWidth: 40
    implicitHeight: 40
    onProgressChanged: canvas.requestPaint()
    onActiveChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            var r = (Math.min(width, height) - root.lineWidth) / 2
            var start = -Math.PI / 2
            ctx.lineWidth = root.lineWidth
            if (!root.onlyCurrent) {
                ctx.strokeStyle = root.initialLineColor
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                ctx.stroke()
            }
            if (!root.active)
                return
            var fraction = Math.max(0, Math.min(100, root.progress)) / 100
            ctx.strokeStyle = root.progressLineColor
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, start, start + fraction * 2 * Math.PI)
            ctx.stroke()
        }
    }
}
