import QtQuick 2.15
import QtQuick.Layouts 1.15
import lumora.gui 1.0 as Gui
import lumora.feedback 1.0 as Feedback
import lumora.notification 1.0 as Notification

// The control panel: preferences, the product's buttons, the news and the
// notifications.
FocusScope {
    id: root

    property list<Item> buttons
    property Component notificationDelegate: null
    readonly property bool storyOpen: storiesLoader.active
    readonly property string title: storyOpen ? qsTr("Back") : qsTr("Control Panel")
    readonly property alias notificationsList: fullList
    readonly property alias newsList: newsList

    signal preferencesRequested()

    function openStories(index) {
        closeStoriesTimer.stop()
        storiesLoader.startIndex = index
        storiesLoader.active = true
        storiesLoader.forceActiveFocus()
    }

    // Closing waits for the story's own closing to play.
    function closeStories() {
        if (storiesLoader.active)
            closeStoriesTimer.restart()
    }

    implicitWidth: 372
    implicitHeight: Math.max(602, header.implicitHeight + column.implicitHeight + 48)
    width: 372

    Timer {
        id: closeStoriesTimer
        interval: 300
        onTriggered: {
            storiesLoader.active = false
            if (Feedback.NewsCenter)
                Feedback.NewsCenter.updateNewsFilter()
        }
    }

    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        implicitHeight: Math.max(titleLabel.implicitHeight, preferencesButton.implicitHeight)
        height: implicitHeight

        Label {
            id: titleLabel
            objectName: "titleLabel"
            anchors.left: parent.left
            anchors.right: preferencesButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: root.title
            font.pixelSize: 16
            font.bold: true
            MouseArea {
                anchors.fill: parent
                enabled: root.storyOpen
                cursorShape: Qt.PointingHandCursor
                onClicked: root.closeStories()
            }
        }
        TextButton {
            id: preferencesButton
            objectName: "preferencesButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            // The text's own width: the button does not size itself beside an anchored label.
            width: Math.ceil(preferencesMetrics.advanceWidth) + leftPadding + rightPadding + 2
            text: qsTr("Preferences")
            TextMetrics {
                id: preferencesMetrics
                font: preferencesButton.font
                text: preferencesButton.text
            }
            onClicked: root.preferencesRequested()
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 16
        visible: !root.storyOpen

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            visible: root.buttons.length > 0
            children: root.buttons
        }

        ColumnLayout {
            objectName: "newsBlock"
            Layout.fillWidth: true
            visible: newsList.count > 0
            RowLayout {
                Label { text: qsTr("News"); font.bold: true }
                NumberBadge {
                    number: Feedback.NewsCenter ? Feedback.NewsCenter.unwatchedCount : 0
                    visible: number > 0
                }
                Item { Layout.fillWidth: true }
                TextButton { text: "<"; uppercase: false; onClicked: newsList.previousPage() }
                TextButton { text: ">"; uppercase: false; onClicked: newsList.nextPage() }
            }
            NewsList {
                id: newsList
                Layout.fillWidth: true
                onNewsSelected: root.openStories(index)
            }
        }

        ColumnLayout {
            objectName: "notificationsBlock"
            Layout.fillWidth: true
            Layout.fillHeight: true
            RowLayout {
                Layout.fillWidth: true
                Label { objectName: "notificationsTitle"; text: qsTr("Notifications"); font.bold: true }
                NumberBadge { number: fullList.count; visible: number > 0; type: NumberBadge.Secondary }
                Item { Layout.fillWidth: true }
                TextButton {
                    objectName: "clearAllButton"
                    text: qsTr("Clear all")
                    visible: fullList.count > 0
                    onClicked: Notification.Center.clearNotifications()
                }
            }
            Notification.FullList {
                id: fullList
                objectName: "fullList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                delegate: root.notificationDelegate
                defaultNotificationSpacing: 12
                footerHeight: 12
                visible: count > 0
            }
            Label {
                objectName: "noNotificationsLabel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: fullList.count === 0
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: qsTr("No new notifications")
                color: Gui.Theme.palette.lightTextColor
            }
        }
    }

    Loader {
        id: storiesLoader
        property int startIndex: 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 16
        active: false
        sourceComponent: NewsStoriesView {
            startIndex: storiesLoader.startIndex
            onCloseRequested: root.closeStories()
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                root.closeStories()
        }
    }
}
