import QtQuick 2.15
import QtQuick.Window 2.15
import lumora.gui 1.1 as Gui
import lumora.view.quilla 1.0 as QuillaView
import "." as Views

// The settings dialog: the "General" and "Auto Optimization" pages.
QuillaView.Settings {
    id: root

    required property var viewModel
    property alias selectedTabIndex: root.selectedIndex

    // The dialog loader's popup takes this height: the window's, less a margin.
    implicitHeight: Math.min(602, (Window.window ? Window.window.height : 692) - 90)

    function showOptimizationTab() {
        selectedTabIndex = 1
    }

    model: [
        { title: qsTr("General"), iconSource: "qrc:/image/preferences.png", page: generalPage },
        //: At most 17 characters.
        { title: qsTr("Auto Optimization"), iconSource: "qrc:/image/filter.png", page: optimizationPage }
    ]

    Component {
        id: generalPage
        Views.GeneralSettings {
            viewModel: root.viewModel
        }
    }

    Component {
        id: optimizationPage
        Views.OptimizationSettings {
            viewModel: root.viewModel
        }
    }
}
