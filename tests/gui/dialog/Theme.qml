import QtQuick 2.15

QtObject {
    property color primary: "#3f66ff"
}
