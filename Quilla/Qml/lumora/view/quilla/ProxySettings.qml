import QtQuick 2.15
import lumora.gui.quilla 1.0 as QuillaGui

// The proxy page: switches the configuration in force on and off (only a
// complete one) and shows its host and port.
Column {
    id: root

    // A ProxyViewModel.
    property var viewModel: null
    readonly property bool proxyDefined: viewModel !== null && viewModel.proxyDefined
    readonly property alias enableSwitch: enableSwitch

    spacing: 8

    QuillaGui.TitledSwitch {
        id: enableSwitch
        width: root.width
        title: qsTr("Enable Proxy")
        enabled: root.proxyDefined
        checked: root.viewModel !== null && root.viewModel.enabled
        onClicked: {
            root.viewModel.enabled = switchItem.checked
            // The click broke the binding; the view model decides.
            checked = Qt.binding(function() { return root.viewModel !== null && root.viewModel.enabled })
        }
    }

    QuillaGui.Label {
        id: addressLabel
        objectName: "address"
        width: root.width
        visible: root.proxyDefined
        text: root.viewModel !== null ? root.viewModel.host + ":" + root.viewModel.port : ""
        // The host is read from the stored settings: never read as markup.
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }
}
