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
    // A tab's title starts after its padding, icon and spacing (8 + 20 + 12)
    // and keeps 8 pixels to the right.
    readonly property int tabTitleRoom: tabWidth - 48
    // Room the longest tab title needs beyond the tab, at most half a tab;
    // measured in the selected tab's font, the widest a title is drawn in.
    readonly property int titleAdjustment: {
        // Read here so that the width is measured again once the tab's font
        // is resolved: advanceWidth() alone does not follow the font.
        if (!fontMetrics.font)
            return 0
        var widest = 0
        for (var i = 0; model && i < model.length; ++i)
            widest = Math.max(widest, fontMetrics.advanceWidth(model[i].title !== undefined ? model[i].title : ""))
        return Math.min(tabWidth / 2, Math.max(0, Math.ceil(widest - tabTitleRoom)))
    }
    readonly property var currentPage: model && selectedIndex >= 0 && selectedIndex < model.length
                                       ? model[selectedIndex] : null
    readonly property alias modalWindow: modalWindow

    signal closeRequested()

    implicitWidth: 800 + titleAdjustment
    implicitHeight: Math.min(602, (parent ? parent.height : 692) - 90)
    width: implicitWidth
    height: implicitHeight

    // A selected tab, never shown: its font is the one titles are drawn in.
    QuillaGui.TabButton {
        id: fontProbe
        visible: false
        isSelected: true
    }

    FontMetrics {
        id: fontMetrics
        font: fontProbe.font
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
