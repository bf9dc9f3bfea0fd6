import QtQuick 2.15
import QtTest 1.2

// The about box asks the window layer to close on Escape and the platform close shortcut.
TestCase {
    id: testCase
    name: "About"
    width: 500
    height: 200
    visible: true
    when: windowShown

    QtObject {
        id: fakeAbout
        property string name: "Pixshrink"
        property string version: "1.2.3"
        property string years: "2026"
        property string company: "Example Works"
    }

    Component {
        id: aboutLoaderComponent
        Loader {
            source: "qrc:/gui/qml/lumora/gui/About.qml"
            onLoaded: item.about = fakeAbout
        }
    }

    Component { id: spyComponent; SignalSpy { signalName: "dialogCloseRequested" } }

    function test_title() {
        var loader = createTemporaryObject(aboutLoaderComponent, testCase)
        compare(loader.status, Loader.Ready)
        compare(loader.item.dialogTitle, "About Pixshrink")
        compare(loader.item.dialogResizable, false)
        verify(Qt.colorEqual(loader.item.color, "#f7f7f8"))
    }

    function test_closeKeys_data() {
        return [ { tag: "Escape", key: "Escape" }, { tag: "StandardKey.Close", key: StandardKey.Close } ]
    }

    function test_closeKeys(data) {
        var loader = createTemporaryObject(aboutLoaderComponent, testCase)
        var spy = createTemporaryObject(spyComponent, testCase, { target: loader.item })
        tryVerify(function() { return loader.item.activeFocus })
        if (data.key === "Escape")
            keyClick(Qt.Key_Escape)
        else
            keySequence(data.key)
        compare(spy.count, 1)
        // Ctrl+W is added only on Windows; here StandardKey.Close covers it.
        keySequence("Ctrl+Shift+W")
        compare(spy.count, 1)
    }
}
