import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import lumora.view.quilla 1.0 as QuillaView
import lumora.view.apputils 1.0 as AppUtilsView

// The modules resolve from the resource bundles and every type of their
// directory files instantiates without errors.
TestCase {
    id: testCase
    name: "Modules"
    width: 400
    height: 300
    visible: true
    when: windowShown

    function test_themeContextIsTheQuillaTheme() {
        verify(themeContext.palette.criticalButtonHoveredColor !== undefined)
        compare(Gui.Theme.textMetrics.titlePixelSize, 11)
        verify(Qt.colorEqual(Gui.Theme.palette.redColor, "#fc461e"))
    }

    // The types a qmldir in the bundle declares, read from the bundle itself.
    function declaredTypes(folder) {
        var request = new XMLHttpRequest()
        request.open("GET", folder + "qmldir", false)
        request.send()
        var types = []
        var lines = request.responseText.split("\n")
        for (var i = 0; i < lines.length; ++i) {
            var words = lines[i].trim().split(/\s+/)
            if (words.length === 3 && words[1] === "1.0")
                types.push(words[0])
        }
        return types
    }

    // What the types with required properties are given.
    readonly property var requiredProperties: ({
        "SideBar": "tabsModel: [ { title: 'A' } ]",
        "TitledComboBox": "listModel: null",
        "Main": "windowTooltip: null",
        "AutoUpdateSwitch": "softwareUpdateManager: null",
        "NewsList": "viewModel: null",
        "NewsStoriesView": "slidesModel: []; isPreviousStoryAvailable: false; isNextStoryAvailable: false",
    })

    function test_everyDeclaredTypeInstantiates_data() {
        var modules = [
            { uri: "lumora.gui.quilla", folder: "qrc:/Quilla/Qml/lumora/gui/quilla/" },
            { uri: "lumora.view.quilla", folder: "qrc:/Quilla/Qml/lumora/view/quilla/" },
            { uri: "lumora.view.apputils", folder: "qrc:/AppUtils/Qml/lumora/view/apputils/" },
            { uri: "lumora.vexa", folder: "qrc:/vexabase/Qml/lumora/vexa/" },
            { uri: "lumora.vexa.gui", folder: "qrc:/vexabase/Qml/lumora/vexa/gui/" },
        ]
        var rows = []
        for (var m = 0; m < modules.length; ++m) {
            var types = declaredTypes(modules[m].folder)
            verify(types.length > 0, modules[m].uri)
            for (var t = 0; t < types.length; ++t)
                rows.push({ tag: modules[m].uri + "." + types[t], uri: modules[m].uri, type: types[t] })
        }
        return rows
    }

    function test_everyDeclaredTypeInstantiates(data) {
        var object = Qt.createQmlObject("import " + data.uri + " 1.0\n" + data.type + " { "
                                        + (requiredProperties[data.type] || "") + " }", testCase,
                                        data.tag)
        verify(object, data.tag)
        object.destroy()
    }

    function test_singletonMessageDialogResolves() {
        verify(QuillaGui.MessageDialog.openDialog !== undefined)
        compare(QuillaGui.MessageDialog.iconSourceByType(-1), "qrc:/image/dialog_info_icon.png")
        compare(QuillaGui.MessageDialog.ErrorIcon, 6)
    }

    function test_vexaMainCommonTitlesTheWindowWithTheApplicationName() {
        var object = Qt.createQmlObject("import QtQuick 2.15\nimport lumora.vexa 1.0 as Vexa\n"
                                        + "Item { property string dialogTitle: 'x'; Vexa.MainCommon { } }",
                                        testCase, "vexa")
        compare(object.dialogTitle, "Quilla Test")
        object.destroy()
    }

    function test_vexaThemeHasTheQuillaRoles() {
        var theme = Qt.createQmlObject("import lumora.vexa.gui 1.0 as VexaGui\nVexaGui.Theme { }", testCase, "theme")
        verify(Qt.colorEqual(theme.palette.primaryColor, "#2f6fde"))
        compare(theme.textMetrics.titlePixelSize, 11)
        theme.destroy()
    }

    function test_viewModuleBringsAppUtils() {
        var object = Qt.createQmlObject("import QtQuick 2.15\nimport lumora.view.quilla 1.0 as V\n"
                                        + "Item { property string dialogTitle: 'x'; V.MainCommon { dialogTitle: 'y' } }",
                                        testCase, "view")
        verify(object)
        compare(object.dialogTitle, "y")
        object.destroy()
    }
}
