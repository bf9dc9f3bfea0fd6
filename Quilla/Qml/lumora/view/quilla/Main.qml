import QtQuick 2.15
import QtQuick.Controls 2.15
import lumora.view.apputils 1.0 as AppUtils

// The Quilla main window: a stack of screens over the family's base.
// The advertisement, notifications and control panel come later.
AppUtils.Main {
    property alias screens: screens

    StackView {
        id: screens
        anchors.fill: parent
        clip: true
    }
}
