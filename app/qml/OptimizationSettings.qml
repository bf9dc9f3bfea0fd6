import QtQuick 2.15
import QtQuick.Layouts 1.15
import lumora.gui 1.1 as Gui
import lumora.gui.quilla 1.0 as QuillaGui
import "." as Views

// The "Auto Optimization" page: the quality preset and each format's quality
// and lossless choice.
QuillaGui.FlickableContent {
    id: root

    required property var viewModel
    property real maxHeight: implicitHeight
    readonly property var presets: viewModel ? viewModel.qualityPresetsListModel : null
    readonly property alias presetButtons: presetButtons
    readonly property alias rows: rows
    // Format names are not translated.
    readonly property var formats: [
        { title: "JPEG", quality: "jpegQuality", lossless: "" },
        { title: "PNG", quality: "pngQuality", lossless: "pngIsLossless" },
        { title: "WebP", quality: "webpQuality", lossless: "webpIsLossless" },
        { title: "HEIC", quality: "heicQuality", lossless: "heicIsLossless" },
        { title: "PDF", quality: "pdfQuality", lossless: "" }
    ]

    function row(title) {
        for (var i = 0; i < rows.count; ++i) {
            if (rows.itemAt(i).title === title)
                return rows.itemAt(i)
        }
        return null
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 40

        QuillaGui.Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: Gui.Theme.palette.textSecondaryColor
            text: qsTr("These settings apply when you select \"Auto\" in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.")
        }

        RowLayout {
            spacing: 24

            Repeater {
                id: presetButtons
                model: root.presets ? root.presets.list : []
                delegate: QuillaGui.RadioButton {
                    text: modelData
                    checked: !!root.presets && root.presets.index === index
                    onToggled: {
                        if (checked && root.presets && root.presets.index !== index)
                            root.presets.index = index
                        checked = Qt.binding(function() { return !!root.presets && root.presets.index === index })
                    }
                }
            }
        }

        Repeater {
            id: rows
            model: root.formats
            delegate: Views.LosslessCompressionSettingsRow {
                id: row

                readonly property var format: modelData
                readonly property var storedQuality: root.viewModel ? root.viewModel[format.quality] : 0

                Layout.fillWidth: true
                title: format.title
                supportLossless: format.lossless !== ""
                lossy: format.lossless === "" || !root.viewModel || !root.viewModel[format.lossless]
                descriptionText: format.lossless === "" ? qsTr("Only lossy compression is available") : ""

                // The row follows the stored value again whenever it changes.
                Binding on quality {
                    value: row.storedQuality
                }
                onQualityChanged: {
                    if (root.viewModel && quality !== storedQuality)
                        root.viewModel[format.quality] = quality
                }
                onSwitchClicked: {
                    if (root.viewModel && format.lossless !== "")
                        root.viewModel[format.lossless] = lossy
                }
            }
        }
    }
}
