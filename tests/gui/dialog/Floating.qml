import QtQuick 2.15

Rectangle {
    width: 200
    height: 100
    property string dialogTitle: "Floating"
    property bool allowClose: true
    // The close question as a property holding a function.
    property var dialogCanClose: function() { return allowClose }
    property string greeting: qsTr("Hello")
    signal dialogCloseRequested()
}
