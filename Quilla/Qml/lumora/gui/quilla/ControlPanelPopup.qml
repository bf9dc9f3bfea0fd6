import QtQuick 2.15
import QtQuick.Controls 2.15
import lumora.gui 1.0 as Gui
import lumora.notification 1.0 as Notification

// The popup that holds the control panel, at the window's top-right corner,
// as high as the window less 8 px above and below.
// It closes when it loses the keyboard focus.
Popup {
    id: root

    property list<Item> buttons
    property Component notificationDelegate: null
    readonly property real targetX: parent ? parent.width - width - 8 : 0

    signal preferencesRequested()

    parent: Overlay.overlay
    modal: true
    dim: false
    focus: true
    padding: 0
    x: targetX
    y: 8
    width: contentItem.implicitWidth
    // The window's height less the margins, never more: the notification list
    // scrolls and the story player shrinks inside it, so nothing lies below the
    // window's edge.
    height: parent ? parent.height - 16 : contentItem.implicitHeight

    background: Rectangle {
        color: Gui.Theme.palette.popupBackgroundColor
        radius: 4
    }

    contentItem: ControlPanel {
        buttons: root.buttons
        notificationDelegate: root.notificationDelegate
        onPreferencesRequested: root.preferencesRequested()
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: root.targetX + 20; to: root.targetX; duration: 200 }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        }
    }
    exit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: root.targetX; to: root.targetX + 20; duration: 200 }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250 }
        }
    }

    onAboutToShow: Notification.Center.unseenNotificationsCount = 0
    onAboutToHide: Notification.Center.unseenNotificationsCount = 0

    // Shown only while it holds the focus: leaving it closes the panel.
    property bool hadActiveFocus: false
    onOpened: hadActiveFocus = activeFocus
    onClosed: hadActiveFocus = false
    onActiveFocusChanged: {
        if (activeFocus)
            hadActiveFocus = true
        else if (opened && hadActiveFocus)
            close()
    }
}
