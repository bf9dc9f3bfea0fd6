import QtQuick 2.15

// Shows a spinner while its content is loading.
Item {
    id: root

    enum ContentStates {
        DefaultState,
        LoadingState
    }

    property int contentState: StateHandler.DefaultState

    implicitWidth: 28
    implicitHeight: 28

    Spinner {
        anchors.centerIn: parent
        visible: root.contentState === StateHandler.LoadingState
    }
}
