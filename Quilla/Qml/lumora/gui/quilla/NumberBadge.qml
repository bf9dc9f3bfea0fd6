import QtQuick 2.15
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui

// A badge with a count in it: 1500 shows as "1.5k".
Badge {
    id: root

    enum Type {
        Primary,
        Secondary
    }

    property int number: 0
    property int type: NumberBadge.Primary
    readonly property string text: Base.String.countToString(number)

    implicitWidth: Math.max(25, countLabel.implicitWidth + 8)
    backgroundColor: type === NumberBadge.Secondary ? Gui.Theme.palette.secondaryNumberBadgeColor
                                                    : Gui.Theme.palette.primaryColor

    Label {
        id: countLabel
        anchors.centerIn: parent
        text: root.text
        font.pixelSize: Gui.Theme.textMetrics.h5PixelSize
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1
        horizontalAlignment: Text.AlignHCenter
        color: root.type === NumberBadge.Secondary ? Gui.Theme.palette.textSecondaryColor : "white"
    }
}
