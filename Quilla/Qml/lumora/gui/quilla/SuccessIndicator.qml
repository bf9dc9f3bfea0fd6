import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A round tick telling that something succeeded.
Rectangle {
    implicitWidth: 60
    implicitHeight: 60
    radius: width / 2
    color: Gui.Theme.palette.primaryColor

    Image {
        anchors.centerIn: parent
        source: "qrc:/image/tick.png"
    }
}
