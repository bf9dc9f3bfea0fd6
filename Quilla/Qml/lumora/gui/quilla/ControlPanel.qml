import QtQuick 2.15
import QtQuick.Controls 2.15 as Controls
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
    readonly property bool storyOpen: stack.depth > 1
    readonly property string title: storyOpen ? qsTr("Back") : qsTr("Control Panel")
    readonly property alias notificationsList: fullList
    readonly property alias newsList: newsList
    readonly property alias storiesView: storiesView

    signal preferencesRequested()

    function openStories(slides, initialSlide) {
        closeStoriesTimer.stop()
        storiesView.initialSlide = initialSlide
        storiesView.slidesModel = slides
        if (stack.depth === 1)
            stack.push(storiesView, {}, Controls.StackView.Immediate)
        storiesView.forceActiveFocus()
    }

    // The back command: the player closes after the panel's 300 ms.
    function closeStories() {
        if (storyOpen)
            closeStoriesTimer.restart()
    }

    // Back to the first page; the player lets its slides go.
    function finishClosingStories() {
        closeStoriesTimer.stop()
        if (d.closing)
            return
        d.closing = true
        if (stack.depth > 1)
            stack.pop(null, Controls.StackView.Immediate)
        storiesView.slidesModel = []
        d.closing = false
        if (Feedback.NewsCenter)
            Feedback.NewsCenter.updateNewsFilter()
    }

    implicitWidth: 372
    implicitHeight: Math.max(602, header.implicitHeight + column.implicitHeight + 48)
    width: 372

    onActiveFocusChanged: {
        if (!activeFocus)
            closeStories()
    }

    QtObject {
        id: d
        property bool closing: false
    }

    Timer {
        id: closeStoriesTimer
        interval: 300
        onTriggered: root.finishClosingStories()
    }

    // A new feed releases the stories the player shows: it closes at once.
    Connections {
        target: Feedback.NewsCenter ? Feedback.NewsCenter.news : null
        function onModelReset() {
            if (root.storyOpen)
                root.finishClosingStories()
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

    Controls.StackView {
        id: stack
        objectName: "controlPanelStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 16
        clip: true
        initialItem: column
    }

    ColumnLayout {
        id: column
        objectName: "controlPanelFirstPage"
        spacing: 16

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
                Layout.fillWidth: true
                Label { text: qsTr("News"); font.bold: true }
                NumberBadge {
                    objectName: "newsBadge"
                    number: Feedback.NewsCenter ? Feedback.NewsCenter.unwatchedCount : 0
                    visible: number > 0
                }
                Item { Layout.fillWidth: true }
                IconButton {
                    objectName: "newsPrevPageButton"
                    iconSource: "qrc:/image/normal-left-arrow.png"
                    enabled: !newsList.atXBegining
                    onClicked: newsList.prevPage()
                }
                IconButton {
                    objectName: "newsNextPageButton"
                    iconSource: "qrc:/image/normal-right-arrow.png"
                    enabled: !newsList.atXEnd
                    onClicked: newsList.nextPage()
                }
            }
            NewsList {
                id: newsList
                objectName: "newsList"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                viewModel: Feedback.NewsCenter
                onShowSlidesRequested: root.openStories(slides, initialSlideIndex)
                onOutOfStories: root.closeStories()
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

    NewsStoriesView {
        id: storiesView
        objectName: "storiesView"
        visible: false
        slidesModel: []
        isPreviousStoryAvailable: newsList.currentStoryIndex > 0
        isNextStoryAvailable: newsList.currentStoryIndex < newsList.count - 1
        onNextStoriesRequested: newsList.showNextStories()
        onPrevStoriesRequested: newsList.showPrevStories()
        // Off the stack (the panel closed, say) the player is closed too.
        onVisibleChanged: {
            if (!visible && root.storyOpen)
                root.finishClosingStories()
        }
    }
}
