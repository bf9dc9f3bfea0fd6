import QtQuick 2.15
import QtQuick.Controls 2.15
import lumora.application 1.0 as Application
import lumora.base 1.0 as Base
import lumora.gui 1.1 as Gui
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaGui

// One row of the main list: thumbnail, title, sizes and state, hover buttons
// and a context menu.
Item {
    id: root

    required property var viewModel
    required property bool isLastItem
    required property bool isCurrentItem

    readonly property bool hasItem: !!viewModel
    readonly property int itemState: hasItem ? viewModel.state : Application.MediaItemViewModel.InitState
    readonly property int itemError: hasItem ? viewModel.error : Application.MediaItemViewModel.NoError
    readonly property string inputExtension: hasItem ? viewModel.inputExtension : ""
    readonly property string outputExtension: hasItem ? viewModel.outputExtension : ""
    // The pointer is over the row, its hover panel or one of its buttons (a
    // pressed button keeps the panel up until it is released).
    readonly property bool hovered: mouseArea.containsMouse || panelArea.containsMouse || removeButton.active
                                    || compareButton.active || folderButton.active || moreButton.active
    readonly property string description: descriptionText()
    readonly property alias menuLoader: menuLoader
    readonly property alias showInputAction: showInputAction
    readonly property alias showOutputAction: showOutputAction
    readonly property alias compareAction: compareAction
    readonly property alias viewOutputAction: viewOutputAction
    readonly property alias removeFileAction: removeFileAction
    readonly property alias removeItemAction: removeItemAction
    readonly property alias hoverButtons: buttonsRow
    // The list view this row belongs to (null outside a list).
    readonly property var listView: ListView.view ? ListView.view : null
    readonly property var mediaList: listView && listView.mediaList !== undefined ? listView.mediaList : null
    // The row's index in its list, -1 outside one.
    property int listIndex: -1
    // Shortcuts act on the row of the item last pressed only, so rows never
    // compete for a key.
    readonly property bool selected: mediaList !== null && hasItem && mediaList.chosenItem === viewModel

    signal postViewRequested(var currentItem)

    function errorText(error) {
        switch (error) {
        case Application.MediaItemViewModel.InvalidInputError: return qsTr("Can't access the input file")
        case Application.MediaItemViewModel.InvalidOutputError: return qsTr("Can't access the output file")
        case Application.MediaItemViewModel.ImposibleConvertToPdf: return qsTr("Image to PDF conversion is not supported")
        case Application.MediaItemViewModel.ImposibleConvertFromPdf: return qsTr("PDF to image conversion is not supported")
        case Application.MediaItemViewModel.InvalidFormatError: return qsTr("Unsupported input format")
        case Application.MediaItemViewModel.InvalidOutputFolderError:
            return qsTr("Can't access the output folder. Please check the Preferences")
        case Application.MediaItemViewModel.CompressError: return qsTr("Impossible to compress to the selected size")
        case Application.MediaItemViewModel.LosslessIsNotSupportedError:
            return qsTr("Format does not support lossless compression")
        case Application.MediaItemViewModel.FileSizeIsNotSupportedError:
            return qsTr("Format does not support file size compression")
        case Application.MediaItemViewModel.AnimationIsNotSupportedError:
            return qsTr("Animated pictures can only be converted to another format")
        default: return qsTr("Unknown error")
        }
    }

    function descriptionText() {
        if (!hasItem)
            return ""
        var text = inputExtension.toUpperCase() + " " + viewModel.inputSize + " → " + outputExtension.toUpperCase()
        switch (itemState) {
        case Application.MediaItemViewModel.InitState:
        case Application.MediaItemViewModel.CompressState:
            return text + " · " + qsTr("compressing")
        case Application.MediaItemViewModel.DoneState:
            text += " " + viewModel.outputSize
            if (viewModel.savings > 0)
                text += " · " + qsTr("%n% of space saved", "", viewModel.savings)
            return text
        case Application.MediaItemViewModel.WarningState:
            return text + " " + viewModel.outputSize + " · "
                    + qsTr("Suboptimal result. Try using different compression settings")
        case Application.MediaItemViewModel.ErrorState:
            return text + " · " + errorText(itemError)
        }
        return text
    }

    function thumbnailSource() {
        if (outputExtension === "pdf")
            return "qrc:/image/icon-pdf.png"
        if (hasItem && viewModel.thumbnail !== "")
            return "image://thumbnailProvider/" + viewModel.thumbnail
        return "qrc:/image/exclamation.png"
    }

    function askRemoveFile() {
        var dialog = QuillaGui.MessageDialog
        var item = root.viewModel
        dialog.title = qsTr("Are you sure that you want to permanently remove this file?")
        dialog.text = qsTr("You can't undo this action.")
        dialog.iconType = QuillaGui.MessageDialog.WarningIcon
        dialog.buttons = [
            { text: qsTr("Remove"), role: Gui.MessageDialog.AcceptButton, callback: function() {
                if (item)
                    item.deleteItem(true)
            } },
            { text: qsTr("Cancel"), role: Gui.MessageDialog.RejectButton }
        ]
        dialog.openDialog()
    }

    function openMenu(x, y) {
        menuLoader.active = true
        if (menuLoader.item)
            menuLoader.item.popup(root, x, y)
    }

    implicitWidth: 640
    implicitHeight: 64

    Action {
        id: showInputAction
        enabled: root.hasItem && root.viewModel.showInputAvailable
        onTriggered: root.viewModel.showInput()
    }
    Action {
        id: showOutputAction
        enabled: root.hasItem && root.viewModel.outputAvailable
        onTriggered: root.viewModel.showOutput()
    }
    Action {
        id: compareAction
        enabled: root.hasItem && root.outputExtension !== "pdf" && root.outputExtension !== "heic"
                 && root.inputExtension !== "heif" && root.inputExtension !== "heic"
                 && root.viewModel.outputAvailable && root.viewModel.showInputAvailable
        onTriggered: root.postViewRequested(root.viewModel)
    }
    Action {
        id: viewOutputAction
        enabled: root.hasItem && root.viewModel.outputAvailable
        onTriggered: root.viewModel.viewOutput()
    }
    // Deletes only an output the item wrote and nobody changed since, the
    // result of a target size missed at the lowest quality too.
    Action {
        id: removeFileAction
        enabled: root.hasItem && root.viewModel.outputRemovable
        shortcut: root.selected ? "Shift+Delete" : ""
        onTriggered: root.askRemoveFile()
    }
    Action {
        id: removeItemAction
        enabled: root.hasItem
        shortcut: root.selected ? StandardKey.Delete : ""
        onTriggered: root.viewModel.deleteItem()
    }

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: "transparent"
        border.width: root.isCurrentItem ? 1 : 0
        border.color: Gui.Theme.palette.primaryColor
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: {
            if (root.mediaList && root.hasItem)
                root.mediaList.chosenItem = root.viewModel
            // The view keeps its current row, shortcuts included, while it
            // is scrolled away.
            if (root.listView && root.listIndex >= 0)
                root.listView.currentIndex = root.listIndex
        }
        onClicked: {
            if (mouse.button === Qt.RightButton)
                root.openMenu(mouse.x, mouse.y)
        }
        onDoubleClicked: {
            if (mouse.button === Qt.LeftButton)
                viewOutputAction.trigger()
        }
    }

    Rectangle {
        id: thumbnailPlaceholder
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        color: Gui.Theme.palette.lightBaseColor
        visible: thumbnail.status !== Image.Ready
    }

    Image {
        id: thumbnail
        objectName: "thumbnail"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        fillMode: Image.PreserveAspectCrop
        cache: true
        asynchronous: true
        smooth: true
        clip: true
        source: root.thumbnailSource()
    }

    Rectangle {
        id: fade
        objectName: "fade"
        anchors.fill: thumbnail
        visible: root.itemState !== Application.MediaItemViewModel.DoneState
        color: root.itemState === Application.MediaItemViewModel.ErrorState ? Gui.Theme.palette.errorColor
             : root.itemState === Application.MediaItemViewModel.WarningState ? Gui.Theme.palette.warningColor
             : Gui.Theme.palette.blackBaseColor
        opacity: root.itemState === Application.MediaItemViewModel.ErrorState
                 || root.itemState === Application.MediaItemViewModel.WarningState ? 0.4 : 0.6
    }

    Loader {
        objectName: "exclamation"
        anchors.centerIn: thumbnail
        active: root.itemState === Application.MediaItemViewModel.ErrorState
                || root.itemState === Application.MediaItemViewModel.WarningState
        sourceComponent: Gui.ColoredImage {
            source: "qrc:/image/exclamation.png"
        }
    }

    Column {
        id: texts
        anchors.left: thumbnail.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        QuillaGui.Label {
            id: titleLabel
            objectName: "title"
            width: parent.width
            text: root.hasItem ? root.viewModel.title : ""
            textFormat: Text.PlainText
            color: Gui.Theme.palette.textColor
            font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Row {
            width: parent.width
            spacing: 4

            QuillaGui.Label {
                id: descriptionLabel
                objectName: "description"
                width: Math.min(implicitWidth, parent.width - (formatsTooltip.visible ? formatsTooltip.width + 4 : 0))
                text: root.description
                textFormat: Text.PlainText
                color: Gui.Theme.palette.textSecondaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            QuillaGui.TooltipIcon {
                id: formatsTooltip
                objectName: "formatsTooltip"
                anchors.verticalCenter: descriptionLabel.verticalCenter
                visible: root.itemError === Application.MediaItemViewModel.InvalidFormatError
                tooltipAlign: Qt.AlignRight
                tooltipText: qsTr("Supported input formats: %1")
                             .arg("JPEG, JPG, PNG, Webp, HEIC, PDF, HEIF, BMP, JFIF, RAW, gif, ico, svg, eps\n")
                             + qsTr("Supported output formats: %1").arg("JPEG, PNG, Webp, HEIC, PDF")
            }
        }
    }

    Rectangle {
        id: hoverPanel
        objectName: "hoverPanel"

        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        width: buttonsRow.width + 24 + 30
        visible: root.hovered
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.2; color: Gui.Theme.palette.lightBaseColor }
        }

        MouseArea {
            id: panelArea
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }

        Row {
            id: buttonsRow
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            QuillaGui.IconButton {
                id: removeButton
                readonly property bool active: visible && (containsMouse || containsPress)
                objectName: "removeButton"
                visible: !showOutputAction.enabled
                iconSource: "qrc:/image/bin.png"
                normalColor: Gui.Theme.palette.redColor
                tooltipText: qsTr("Remove")
                onClicked: removeItemAction.trigger()
            }
            QuillaGui.IconButton {
                id: compareButton
                readonly property bool active: visible && (containsMouse || containsPress)
                objectName: "compareButton"
                visible: compareAction.enabled
                iconSource: "qrc:/image/split-screen.png"
                tooltipText: qsTr("Show Comparison")
                onClicked: Qt.callLater(compareAction.trigger)
            }
            QuillaGui.IconButton {
                id: folderButton
                readonly property bool active: visible && (containsMouse || containsPress)
                objectName: "folderButton"
                visible: showOutputAction.enabled
                iconSource: "qrc:/image/folder.png"
                tooltipText: Base.Platform.isMac() ? qsTr("Show in Finder") : qsTr("Show in Folder")
                onClicked: showOutputAction.trigger()
            }
            QuillaGui.IconButton {
                id: moreButton
                readonly property bool active: visible && (containsMouse || containsPress)
                objectName: "moreButton"
                visible: showOutputAction.enabled
                iconSource: "qrc:/image/more-vertical.png"
                tooltipText: qsTr("More")
                onClicked: {
                    var point = moreButton.mapToItem(root, 0, moreButton.height)
                    root.openMenu(point.x, point.y)
                }
            }
        }
    }

    Rectangle {
        objectName: "divider"
        anchors.left: parent.left
        anchors.leftMargin: 68
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.bottom: parent.bottom
        height: 1
        color: Gui.Theme.palette.borderColor
        visible: !root.isLastItem && !root.isCurrentItem
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: QuillaGui.Menu {
            id: menu
            onAboutToHide: Qt.callLater(function() { menuLoader.active = false })

            QuillaGui.MenuItem {
                objectName: "compareMenuItem"
                text: qsTr("Compare with Original")
                hidden: !compareAction.enabled
                onTriggered: Qt.callLater(compareAction.trigger)
            }
            QuillaGui.MenuItem {
                objectName: "showResultMenuItem"
                text: qsTr("Show Result")
                hidden: !showOutputAction.enabled
                onTriggered: Qt.callLater(showOutputAction.trigger)
            }
            QuillaGui.MenuItem {
                objectName: "showOriginalMenuItem"
                text: qsTr("Show Original")
                hidden: !showInputAction.enabled
                onTriggered: Qt.callLater(showInputAction.trigger)
            }
            QuillaGui.MenuSeparator {
                visible: showOutputAction.enabled || showInputAction.enabled
                height: visible ? implicitHeight : 0
            }
            QuillaGui.MenuItem {
                objectName: "compressMenuItem"
                text: qsTr("Compress Image") + "..."
                onTriggered: Qt.callLater(function() {
                    if (root.mediaList)
                        root.mediaList.addItems("context-menu")
                })
            }
            QuillaGui.MenuSeparator { }
            QuillaGui.MenuItem {
                objectName: "removeMenuItem"
                text: qsTr("Remove")
                enabled: removeItemAction.enabled
                onTriggered: Qt.callLater(removeItemAction.trigger)
            }
            QuillaGui.MenuItem {
                objectName: "removeFileMenuItem"
                text: qsTr("Remove File")
                enabled: removeFileAction.enabled
                onTriggered: Qt.callLater(removeFileAction.trigger)
            }
            QuillaGui.MenuItem {
                objectName: "removeAllMenuItem"
                text: qsTr("Remove All")
                enabled: root.mediaList ? root.mediaList.clearItemsAction.enabled : false
                onTriggered: Qt.callLater(function() {
                    if (root.mediaList)
                        root.mediaList.clearItemsAction.trigger()
                })
            }
        }
    }
}
