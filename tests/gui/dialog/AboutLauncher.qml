import QtQuick 2.15
import lumora.mvvm 1.0 as Mvvm

// Opens the about box from QML with this window's view model.
Item {
    width: 100
    height: 50
    property int result: -1
    function launch() {
        result = Mvvm.Dialog.showDialog("qrc:/gui/qml/lumora/gui/About.qml", dataContext,
                                        Mvvm.Dialog.ApplicationModalDialog)
    }
}
