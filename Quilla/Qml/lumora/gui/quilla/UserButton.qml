import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.feedback 1.0 as Feedback
import lumora.notification 1.0 as Notification

// The tool-bar button that opens the control panel: the user's picture or
// icon, with a badge counting unseen notifications and received news.
Item {
    id: root

    property url profilePictureUrl
    readonly property int receivedNews: Feedback.NewsCenter ? Feedback.NewsCenter.receivedCount : 0
    readonly property int badgeCount: Notification.Center.unseenNotificationsCount + receivedNews
    readonly property int pictureStatus: picture.status
    readonly property bool pictureShown: pictureStatus === Image.Ready
    readonly property alias badge: badge
    readonly property string tooltipText: qsTr("Control Panel")
    readonly property alias hovered: mouseArea.containsMouse

    signal clicked()

    implicitWidth: 36
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: mouseArea.pressed ? Gui.Theme.palette.selectedIconPressedColor
                                 : mouseArea.containsMouse ? Gui.Theme.palette.selectedIconHoveredColor : "transparent"
    }

    // The user icon: a head over shoulders.
    Item {
        id: icon
        anchors.centerIn: parent
        width: 20
        height: 20
        visible: !root.pictureShown

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 1
            width: 8
            height: 8
            radius: 4
            color: Gui.Theme.palette.textColor
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 1
            width: 16
            height: 8
            radius: 4
            color: Gui.Theme.palette.textColor
        }
    }

    // A picture that fails to load leaves the icon in place.
    Loader {
        id: picture
        readonly property int status: item ? item.status : Image.Null
        anchors.centerIn: parent
        width: 28
        height: 28
        active: root.profilePictureUrl.toString() !== ""
        visible: root.pictureShown
        sourceComponent: Gui.RoundImage {
            source: root.profilePictureUrl
        }
    }

    NumberBadge {
        id: badge
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: -6
        number: root.badgeCount
        visible: root.badgeCount > 0
        type: root.receivedNews > 0 ? NumberBadge.Primary : NumberBadge.Secondary
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: {
            if (typeof windowTooltip !== "undefined" && windowTooltip)
                windowTooltip.showTooltip(root.tooltipText, root)
        }
        onExited: {
            if (typeof windowTooltip !== "undefined" && windowTooltip)
                windowTooltip.hideTooltip()
        }
        onClicked: root.clicked()
    }
}
