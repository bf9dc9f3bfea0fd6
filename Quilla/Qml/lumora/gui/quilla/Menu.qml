import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtGraphicalEffects 1.12
import lumora.gui 1.0 as Gui

// A popup menu of Quilla menu items; a long list scrolls.
T.Menu {
    id: control

    property real minimumImplicitWidth: 200
    property bool hidden: false
    property string subMenuSelectedValue

    // The widest visible entry, not counting hidden ones.
    function widestEntry() {
        var widest = 0
        for (var i = 0; i < count; ++i) {
            var entry = itemAt(i)
            if (entry && !entry.hidden)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }
    readonly property real entriesWidth: { count; return widestEntry() }

    onHiddenChanged: {
        if (parent && parent.hidden !== undefined)
            parent.hidden = hidden
    }

    margins: 4
    overlap: -4
    padding: 4
    implicitWidth: Math.max(minimumImplicitWidth, Math.min(400, entriesWidth)) + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    delegate: MenuItem { }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: contentHeight > height
        clip: true
        currentIndex: control.currentIndex
        T.ScrollIndicator.vertical: T.ScrollIndicator {
            id: indicator
            contentItem: Rectangle {
                implicitWidth: 2
                radius: 1
                color: Gui.Theme.palette.grayBaseColor
                visible: indicator.size < 1
            }
        }
    }

    background: Rectangle {
        implicitWidth: control.minimumImplicitWidth
        radius: 2
        color: Gui.Theme.palette.popupBackgroundColor
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.1)
            verticalOffset: 5
            radius: 8
            samples: 17
            transparentBorder: true
        }
    }
}
