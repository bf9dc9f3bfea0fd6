import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// A round control over a thumbnail that shows an item's progress and its next action.
Item {
    id: root

    enum ItemState {
        PrepareState,
        BusyState,
        DownloadState,
        RestartState,
        ErrorState,
        PlayingState,
        PausedState,
        IdleState
    }

    property int itemState: MediaItemControl.IdleState
    property real progress: 0
    property url thumbnailSource
    property Component thumbnail: singleThumbnail
    readonly property bool busy: itemState === MediaItemControl.PrepareState
                                 || itemState === MediaItemControl.BusyState
                                 || itemState === MediaItemControl.DownloadState

    signal clicked()

    implicitWidth: 56
    implicitHeight: 56

    Component {
        id: singleThumbnail
        MediaItemThumbnail {
            source: root.thumbnailSource
            error: root.itemState === MediaItemControl.ErrorState
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.thumbnail
    }

    Rectangle {
        anchors.centerIn: parent
        width: 32
        height: 32
        radius: 16
        color: Gui.Theme.palette.overlayWindowColor
        visible: root.itemState !== MediaItemControl.IdleState && root.itemState !== MediaItemControl.ErrorState

        QuillaGui.CircleProgress {
            anchors.fill: parent
            visible: root.itemState === MediaItemControl.DownloadState
            progress: root.progress
            onlyCurrent: true
            progressLineColor: "white"
        }
        QuillaGui.StaticSpinner {
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: root.itemState === MediaItemControl.PrepareState || root.itemState === MediaItemControl.BusyState
            running: visible
            color: "white"
        }
        Text {
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: 12
            text: root.itemState === MediaItemControl.PlayingState ? "\u275A\u275A"
                : root.itemState === MediaItemControl.PausedState ? "\u25B6"
                : root.itemState === MediaItemControl.RestartState ? "\u21BB" : ""
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
