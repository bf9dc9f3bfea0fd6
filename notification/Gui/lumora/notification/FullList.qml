import QtQuick 2.15
import QtQuick.Controls 2.15
import lumora.notification 1.0 as Notification

// The control panel's list of the user's notifications, newest first. A card
// removed with its close button fades out before the centre deletes it.
Item {
    id: root

    property var viewModel: Notification.Center
    readonly property alias count: listView.count
    property alias interactive: listView.interactive
    readonly property alias contentHeight: listView.contentHeight
    property int footerHeight: 0
    property int defaultNotificationWidth: 345
    property int defaultNotificationSpacing: 15
    property Component delegate: null
    property Item scrollBar: ScrollBar { }

    implicitHeight: 480

    ListView {
        id: listView
        objectName: "listView"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: root.defaultNotificationSpacing
        model: root.viewModel ? root.viewModel.userNotificationList : null
        footer: Item { width: 1; height: root.footerHeight }
        ScrollBar.vertical: root.scrollBar

        delegate: Loader {
            id: card
            readonly property var notification: model.object ? model.object : null

            width: root.defaultNotificationWidth
            active: visible && opacity > 0
            sourceComponent: root.delegate
            onLoaded: {
                item.viewModel = Qt.binding(function() { return card.notification })
                if (item.hasOwnProperty("allNotificationsMode"))
                    item.allNotificationsMode = true
            }

            Connections {
                target: card.notification
                function onAboutToClose(reason) {
                    if (reason === "RemoveClicked" && root.visible)
                        Qt.callLater(fadeOut.restart)
                }
            }
            // A card whose row is gone fades no further: what its fade would
            // read is gone with it.
            Component.onDestruction: fadeOut.stop()
            SequentialAnimation {
                id: fadeOut
                objectName: "fadeOut"
                NumberAnimation { target: card; property: "opacity"; to: 0; duration: 150 }
                // The row goes once this animation's step is over, not from
                // inside it; a notification deleted meanwhile is not called.
                ScriptAction {
                    script: {
                        if (card.notification)
                            Qt.callLater(card.notification.removeRequested)
                    }
                }
            }
        }

        add: Transition {
            SequentialAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
                // Makes the list measure cards of different heights again.
                PropertyAction { property: "visible"; value: false }
                PropertyAction { property: "visible"; value: true }
            }
        }
        displaced: Transition {
            NumberAnimation { properties: "x,y"; duration: 150 }
        }
    }

    Timer {
        objectName: "timestampTimer"
        interval: 10000
        repeat: true
        running: root.visible
        onTriggered: {
            var cards = listView.contentItem.children
            for (var i = 0; i < cards.length; ++i) {
                var card = cards[i].item
                if (card && typeof card.updateTimestamp === "function")
                    card.updateTimestamp()
            }
        }
    }
}
