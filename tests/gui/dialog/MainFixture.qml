import QtQuick 2.15

Rectangle {
    id: root
    width: 320
    height: 240
    color: "steelblue"

    property string dialogTitle: "Main fixture"
    property int dialogMinWidth: 200
    property int dialogMinHeight: 150
    property bool allowClose: true
    property int closeQuestions: 0

    function dialogCanClose() {
        closeQuestions += 1
        return allowClose
    }
}
