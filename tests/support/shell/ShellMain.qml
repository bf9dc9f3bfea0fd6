import QtQuick 2.15

Rectangle {
    width: 360
    height: 240
    color: themeContext ? themeContext.background : "white"

    property string dialogTitle: "Test shell"
    property int dialogMinWidth: 300
    property int dialogMinHeight: 200

    Rectangle {
        anchors.centerIn: parent
        width: parent.width / 2
        height: parent.height / 2
        radius: 12
        color: themeContext ? themeContext.primary : "black"
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        text: "Lumora"
        font.pixelSize: 20
    }
}
