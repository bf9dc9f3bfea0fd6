import QtQuick 2.15
import QtQuick.Controls 2.15
import lumora.base 1.0 as Base
import lumora.gui 1.1 as Gui
import lumora.mvvm 1.0 as Mvvm
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import "." as Views

// The list of media items with its drop area, context menu and the question
// before removing every item.
FocusScope {
    id: root

    property var viewModel: null
    readonly property int itemsCount: listView.count
    readonly property alias clearItemsAction: clearItemsAction
    readonly property alias listView: listView
    readonly property alias menuLoader: menuLoader
    readonly property alias dropArea: dropArea
    // The item of the row last pressed, which the rows' shortcuts act on.
    // Kept as the item, not its index: rows come and go around it, and once
    // it leaves the list no row is it.
    property var chosenItem: null

    signal postViewRequested(var currentItem)

    function addItems(source) {
        var viewModel = root.viewModel
        if (!viewModel)
            return
        // The patterns are the folder scan's, in every letter case: GTK's and
        // the portal's dialogs match them with case.
        var filter = qsTr("Image Files") + " (" + viewModel.inputFilePatterns + ")"
                     + "\n" + qsTr("All Files (*.*)")
        var paths = Mvvm.Dialog.showOpenDialog(false, filter)
        if (paths && paths.length > 0)
            viewModel.addItems(paths, source)
    }

    function askClearItems() {
        var dialog = QuillaGui.MessageDialog
        var viewModel = root.viewModel
        // The answer covers the items listed now, not those dropped while
        // the question is open.
        var listed = viewModel ? viewModel.listedItems() : null
        dialog.title = qsTr("Are you sure that you want to remove all items from the list?")
        dialog.text = qsTr("You can also delete files permanently.")
        dialog.iconType = QuillaGui.MessageDialog.WarningIcon
        dialog.buttons = [
            { text: qsTr("Remove"), role: Gui.MessageDialog.AcceptButton, callback: function() {
                if (viewModel)
                    viewModel.removeItems(listed, false)
            } },
            { text: qsTr("Delete Files"), role: Gui.MessageDialog.CriticalButton, callback: function() {
                if (viewModel)
                    viewModel.removeItems(listed, true)
            } },
            { text: qsTr("Cancel"), role: Gui.MessageDialog.RejectButton }
        ]
        dialog.openDialog()
    }

    Action {
        id: clearItemsAction
        enabled: !!root.viewModel && !!root.viewModel.clearItemsAction && root.viewModel.clearItemsAction.enabled
        onTriggered: root.askClearItems()
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: {
            if (mouse.button === Qt.RightButton && root.viewModel && root.viewModel.itemsCount > 0) {
                menuLoader.active = true
                menuLoader.item.popup(root, mouse.x, mouse.y)
            }
            root.forceActiveFocus()
        }
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        // Always a copy, in every answer of the drag: the source takes the
        // action from them, and a Move answer lets it delete the originals.
        // A source that offers no copy is refused.
        function acceptCopy(event) {
            if (event.hasUrls && (event.supportedActions & Qt.CopyAction))
                event.accept(Qt.CopyAction)
            else
                event.accepted = false
        }
        onEntered: acceptCopy(drag)
        onPositionChanged: acceptCopy(drag)
        onDropped: {
            if (!(drop.supportedActions & Qt.CopyAction)) {
                drop.accepted = false
                return
            }
            if (!drop.urls || drop.urls.length === 0 || !root.viewModel)
                return
            root.viewModel.addItemsFromUrls(drop.urls, "drag-and-drop")
            drop.accept(Qt.CopyAction)
        }
    }

    ListView {
        id: listView

        // Rows reach the list's functions and actions through their view.
        readonly property var mediaList: root

        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        keyNavigationEnabled: false
        focus: true
        model: root.viewModel ? root.viewModel.mediaItems : null
        header: Item { width: 1; height: 16 }
        footer: Item { width: 1; height: 34 }

        readonly property real scrollBarWidth: scrollBar.visibleWidth - scrollBar.padding

        delegate: Views.MediaItem {
            required property var object
            required property int index

            viewModel: object
            isLastItem: index === listView.count - 1
            isCurrentItem: false
            listIndex: index
            width: Math.min(1080, listView.width - 2 * 17 - listView.scrollBarWidth)
            x: (listView.width - width) / 2 - listView.scrollBarWidth / 2
            onPostViewRequested: root.postViewRequested(currentItem)
        }

        ScrollBar.vertical: QuillaGui.ScrollBar { id: scrollBar }

        Keys.onUpPressed: scrollBar.decrease()
        Keys.onDownPressed: scrollBar.increase()

        Gui.PlainScrollHelper {
            flickable: listView
        }
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: QuillaGui.Menu {
            onAboutToHide: Qt.callLater(function() { menuLoader.active = false })

            QuillaGui.MenuItem {
                objectName: "compressMenuItem"
                text: qsTr("Compress Image") + "..."
                onTriggered: Qt.callLater(root.addItems, "context-menu")
            }
            QuillaGui.MenuSeparator { }
            QuillaGui.MenuItem {
                objectName: "removeAllMenuItem"
                text: qsTr("Remove All")
                enabled: clearItemsAction.enabled
                onTriggered: Qt.callLater(clearItemsAction.trigger)
            }
        }
    }
}
