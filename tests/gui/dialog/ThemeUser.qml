import QtQuick 2.15

Item {
    width: 100
    height: 50
    property color primary: themeContext ? themeContext.primary : "black"
    property var model: dataContext
    property var window: windowContext
}
