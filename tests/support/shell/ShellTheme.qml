import QtQuick 2.15

QtObject {
    property color background: "#f4f6fb"
    property color primary: "#3f66ff"
}
