import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A title over a slider with a number field at its right.
Item {
    id: root

    property alias title: titleLabel.text
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    property real value: 0
    readonly property alias slider: slider

    signal moved(real value)

    implicitWidth: 400
    implicitHeight: titleLabel.implicitHeight + 8 + field.height

    Label {
        id: titleLabel
        width: parent.width
        elide: Text.ElideRight
    }

    Slider {
        id: slider
        anchors.left: parent.left
        anchors.right: field.left
        anchors.rightMargin: 16
        anchors.verticalCenter: field.verticalCenter
        value: root.value
        to: 100
        onMoved: {
            root.value = value
            root.moved(value)
        }
    }

    TextField {
        id: field
        anchors.right: parent.right
        anchors.top: titleLabel.bottom
        anchors.topMargin: 8
        width: 64
        horizontalAlignment: TextInput.AlignHCenter
        leftPadding: 4
        rightPadding: 4
        text: Math.round(root.value)
        validator: IntValidator { bottom: Math.ceil(slider.from); top: Math.floor(slider.to) }
        onEditingFinished: {
            var number = parseInt(text, 10)
            if (!isNaN(number)) {
                root.value = Math.max(slider.from, Math.min(slider.to, number))
                root.moved(root.value)
            }
        }
    }
}
