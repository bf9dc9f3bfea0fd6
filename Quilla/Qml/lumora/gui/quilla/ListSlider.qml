import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A slider whose stops are the entries of a list model with an index, labelled below.
Item {
    id: root

    property var listModel: null
    readonly property int count: listModel && listModel.list ? listModel.list.length : 0
    readonly property alias slider: slider

    implicitWidth: 300
    implicitHeight: slider.implicitHeight + 8 + labels.height

    Slider {
        id: slider
        width: parent.width
        from: 0
        to: Math.max(0, root.count - 1)
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: root.listModel ? Math.max(0, root.listModel.index) : 0
        onMoved: {
            if (root.listModel && root.listModel.index !== Math.round(value))
                root.listModel.index = Math.round(value)
        }
    }

    Item {
        id: labels
        anchors.top: slider.bottom
        anchors.topMargin: 8
        width: parent.width
        height: 20
        Repeater {
            model: root.count
            delegate: Label {
                x: root.count > 1 ? index * (labels.width - slider.handle.width) / (root.count - 1)
                                    + slider.handle.width / 2 - width / 2 : 0
                text: root.listModel.list[index]
                color: index === root.listModel.index ? Gui.Theme.palette.textColor
                                                      : Gui.Theme.palette.textSecondaryColor
            }
        }
    }
}
