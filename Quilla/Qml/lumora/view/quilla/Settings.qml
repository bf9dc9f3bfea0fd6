import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// The settings frame: a side bar with one tab per page of the model (objects
// with title and page, a Component) and the selected page in a modal window.
Item {
    id: root

    property var model: []
    property alias selectedIndex: sideBar.selectedIndex
    readonly property int tabWidth: 168
    // Room the longest tab title needs beyond the tab, at most half a tab.
    readonly property int titleAdjustment: {
        var widest = 0
        for (var i = 0; model && i < model.length; ++i)
            widest = Math.max(widest, fontMetrics.advanceWidth(model[i].title !== undefined ? model[i].title : ""))
        return Math.min(tabWidth / 2, Math.max(0, Math.ceil(widest - (tabWidth - 32))))
    }
    readonly property var currentPage: model && selectedIndex >= 0 && selectedIndex < model.length
                                       ? model[selectedIndex] : null
    readonly property alias modalWindow: modalWindow

    signal closeRequested()

    implicitWidth: 800 + titleAdjustment
    implicitHeight: Math.min(602, (parent ? parent.height : 692) - 90)
    width: implicitWidth
    height: implicitHeight

    FontMetrics {
        id: fontMetrics
        font.pixelSize: Gui.Theme.textMetrics.pixelSize + 5
    }

    QuillaGui.SideBar {
        id: sideBar
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        tabsModel: root.model
        tabsWidth: root.tabWidth + root.titleAdjustment
        backgroundColor: Gui.Theme.palette.lightGrayBaseColor
    }

    QuillaGui.ModalWindow {
        id: modalWindow
        anchors.left: sideBar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        title: root.currentPage && root.currentPage.title !== undefined ? root.currentPage.title : ""
        onCloseRequested: root.closeRequested()

        Loader {
            anchors.fill: parent
            sourceComponent: root.currentPage ? root.currentPage.page : null
        }
    }
}
