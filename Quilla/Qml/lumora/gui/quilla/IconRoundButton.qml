import QtQuick 2.15

// A 56-pixel round button showing an icon, coloured like the shadow button.
ShadowButton {
    implicitWidth: 56
    implicitHeight: 56
    leftPadding: 0
    rightPadding: 0
    radius: height / 2
}
