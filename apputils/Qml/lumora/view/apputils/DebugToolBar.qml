import QtQuick 2.15

// The debug tool bar: a grey bar; its buttons come later.
Rectangle {
    implicitHeight: 45
    color: "grey"
}
