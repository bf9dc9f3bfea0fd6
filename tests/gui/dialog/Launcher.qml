import QtQuick 2.15
import lumora.mvvm 1.0

Item {
    width: 100
    height: 50
    property int result: -1
    function launch(url) { result = Dialog.showDialog(url, Dialog.ApplicationModalDialog) }
}
