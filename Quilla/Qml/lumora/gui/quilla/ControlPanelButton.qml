import QtQuick 2.15

// A block button of the control panel; it draws nothing yet.
Item {
    property string text
    property url image

    signal clicked()

    implicitHeight: 76
}
