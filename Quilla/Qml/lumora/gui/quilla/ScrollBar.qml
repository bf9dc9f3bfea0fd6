import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui

// A thin vertical scroll bar that shows only while its view's content is taller than the view.
T.ScrollBar {
    id: control

    property color color: Gui.Theme.palette.grayBaseColor
    readonly property bool contentTaller: parent && parent.contentHeight !== undefined
                                          && parent.contentHeight > parent.height
    readonly property real visibleWidth: visible ? width : 0
    readonly property real neededOffset: visibleWidth / 2
    readonly property bool fades: Base.Platform.isMac()

    implicitWidth: 16
    implicitHeight: 16
    padding: 4
    minimumSize: 0.05
    visible: contentTaller
    orientation: Qt.Vertical

    contentItem: Rectangle {
        implicitWidth: 8
        radius: 2
        color: control.color
        opacity: !control.fades || control.active ? 1 : 0
        Behavior on opacity {
            enabled: control.fades
            SequentialAnimation {
                PauseAnimation { duration: control.active ? 0 : 500 }
                NumberAnimation { duration: 100 }
            }
        }
    }
}
