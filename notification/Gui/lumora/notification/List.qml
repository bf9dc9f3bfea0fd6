import QtQuick 2.15
import lumora.notification 1.0 as Notification

// The floating list of new notifications: the newest at the bottom, at most
// maxCount cards, each fading out when its notification closes.
Item {
    id: root

    property var viewModel: Notification.Center
    readonly property alias count: repeater.count
    property int defaultNotificationWidth: 345
    // 15 less 2 for the card's shadow.
    property int defaultNotificationSpacing: 13
    property int maxCount: 2
    property Component delegate: null

    implicitWidth: defaultNotificationWidth
    implicitHeight: column.implicitHeight + column.anchors.bottomMargin

    // Turned over, so that the first row (the newest) sits at the bottom.
    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        rotation: 180
        spacing: root.defaultNotificationSpacing

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        }
        move: Transition {
            PropertyAction { property: "opacity"; value: 1 }
            NumberAnimation { properties: "x,y"; duration: 150 }
        }

        Repeater {
            id: repeater
            model: root.viewModel ? root.viewModel.newNotifications : null

            delegate: Loader {
                id: card
                readonly property var notification: model.object ? model.object : null

                rotation: 180
                visible: index >= 0 && index < root.maxCount
                active: visible
                width: root.defaultNotificationWidth
                height: item ? item.implicitHeight : 0
                sourceComponent: root.delegate
                onLoaded: item.viewModel = Qt.binding(function() { return card.notification })

                Connections {
                    target: card.notification
                    function onAboutToClose(reason) { fadeOut.restart() }
                }
                // A card whose row is gone fades no further: what its fade
                // would read is gone with it.
                Component.onDestruction: fadeOut.stop()
                SequentialAnimation {
                    id: fadeOut
                    objectName: "fadeOut"
                    NumberAnimation { target: card; property: "opacity"; to: 0; duration: 150 }
                    // The row goes once this animation's step is over: removed
                    // from inside it, Qt read the card's bindings again after
                    // its context was gone (cards closing together). A
                    // notification deleted meanwhile is not called.
                    ScriptAction {
                        script: {
                            if (card.notification)
                                Qt.callLater(card.notification.closeTriggered)
                        }
                    }
                }
            }
        }
    }
}
