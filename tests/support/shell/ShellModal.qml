import QtQuick 2.15

Rectangle {
    width: 200
    height: 120
    color: themeContext ? themeContext.primary : "black"
    property string dialogTitle: "Modal"
    property int dialogResult: 5
    property bool dialogResizable: false

    Text {
        anchors.centerIn: parent
        text: "Continue?"
        color: "white"
        font.pixelSize: 18
    }
}
