import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A one-line text field with a state indicator at its right while loading.
Gui.TextField {
    id: control

    property bool stateHandlerVisible: false
    property alias stateHandlerWidth: stateHandler.width
    property alias stateHandlerHeight: stateHandler.height
    property color backgroundColor: Gui.Theme.palette.lightBaseColor
    property int borderWidth: 1
    property color hoveredColor: Gui.Theme.palette.hoveredColor
    property color errorBackgroundColor: "transparent"
    readonly property bool loading: contentState === Gui.TextFieldStates.LoadingState
    readonly property alias stateHandler: stateHandler

    implicitWidth: 400
    implicitHeight: 40
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    placeholderPixelSize: Gui.Theme.textMetrics.h2PixelSize
    verticalAlignment: TextInput.AlignVCenter
    leftPadding: 12
    rightPadding: loading || stateHandlerVisible ? stateHandler.width + 2 * 6 : leftPadding
    hoverEnabled: true
    placeholderTextOpacity: activeFocus && !readOnly ? Gui.Theme.palette.disabledOpacity : 1
    opacity: 1
    menu: TextFieldMenu { textField: control }

    background: Rectangle {
        radius: 2
        border.width: control.borderWidth
        border.color: control.contentState === Gui.TextFieldStates.ErrorState ? Gui.Theme.palette.errorColor
                                                                              : Gui.Theme.palette.borderColor
        color: !control.enabled ? Gui.Theme.palette.disabledColor
             : control.contentState === Gui.TextFieldStates.ErrorState ? control.errorBackgroundColor
             : control.activeFocus && !control.readOnly ? control.hoveredColor
             : control.hovered && !control.readOnly ? control.hoveredColor
             : control.backgroundColor
    }

    StateHandler {
        id: stateHandler
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: control.loading || control.stateHandlerVisible
        contentState: control.loading ? StateHandler.LoadingState : StateHandler.DefaultState
    }
}
