import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A titled text field with a button at its right.
Item {
    id: root

    property alias title: titleLabel.text
    property alias font: titleLabel.font
    property alias lineHeight: titleLabel.lineHeight
    property alias elide: titleLabel.elide
    property alias text: field.text
    property alias readOnly: field.readOnly
    property alias buttonText: button.text
    property int horizontalSpacing: 8
    property int verticalSpacing: 8
    readonly property alias textField: field
    readonly property alias button: button

    signal editingFinished()
    signal buttonClicked()

    implicitWidth: 400 + horizontalSpacing + button.width
    implicitHeight: (titleLabel.visible ? titleLabel.implicitHeight + verticalSpacing : 0) + 40

    Label {
        id: titleLabel
        width: parent.width
        elide: Text.ElideRight
        visible: text !== ""
    }

    Row {
        y: titleLabel.visible ? titleLabel.implicitHeight + root.verticalSpacing : 0
        width: parent.width
        height: 40
        spacing: root.horizontalSpacing

        TextField {
            id: field
            width: parent.width - button.width - parent.spacing
            height: 40
            onEditingFinished: root.editingFinished()
        }
        PrimaryButton {
            id: button
            width: Math.max(144, implicitWidth)
            height: 40
            onClicked: root.buttonClicked()
        }
    }
}
