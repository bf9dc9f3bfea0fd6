import QtQuick 2.15
import QtQuick.Layouts 1.15
import lumora.gui 1.1 as Gui
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaGui

// The tool bar's output format, optimisation mode and target size.
RowLayout {
    id: root

    required property var viewModel
    readonly property var settings: viewModel && viewModel.advancedCompressingSettings
                                    ? viewModel.advancedCompressingSettings : null
    readonly property alias formatBox: formatBox
    readonly property alias optimizationBox: optimizationBox
    readonly property alias sizeField: sizeField
    readonly property alias percentField: percentField
    readonly property alias unitBox: unitBox
    readonly property alias settingsButton: settingsButton

    // The window's function that opens the settings on the optimisation page.
    function showOptimizationTab() {
        var item = root.parent
        while (item && item.showOptimizationTab === undefined)
            item = item.parent
        if (item)
            item.showOptimizationTab()
    }

    spacing: 14

    QuillaGui.ComboBoxWithMenu {
        id: formatBox
        objectName: "formatBox"
        title: qsTr("Format")
        model: root.settings ? root.settings.extensionTypeList : null
        currentValue: root.settings ? root.settings.extensionTypeList.value : ""
    }

    QuillaGui.ComboBoxWithMenu {
        id: optimizationBox
        objectName: "optimizationBox"
        title: qsTr("Optimization")
        model: root.settings ? root.settings.optimizationList : null
        currentValue: root.settings ? root.settings.optimizationList.value : ""
        disabledDelegates: root.settings ? root.settings.disabledOptimizationIndexes : []
    }

    Component {
        id: fieldBackground
        Rectangle {
            color: Gui.Theme.palette.grayBaseColor
            radius: 2
        }
    }

    QuillaGui.TextField {
        id: sizeField
        objectName: "sizeField"
        Layout.fillWidth: true
        Layout.maximumWidth: 110
        Layout.preferredWidth: 110
        visible: !!root.settings && root.settings.sizeInBytes && root.settings.fileSizeOptimizationEnabled
        placeholderText: qsTr("Size in")
        rightPadding: 12
        backgroundColor: Gui.Theme.palette.grayBaseColor
        hoveredColor: Gui.Theme.palette.grayBaseColor
        borderWidth: 0
        removePattern: /[^0-9\.]+/g
        // What the settings apply: a number above 0, digits and a dot.
        validator: DoubleValidator {
            bottom: Number.MIN_VALUE
            notation: DoubleValidator.StandardNotation
            locale: "C"
        }
        text: shownSize()
        onEditingFinished: {
            var size = parseFloat(text)
            if (root.settings && size !== root.settings.fileSize)
                root.settings.fileSize = size
            text = Qt.binding(shownSize)
        }
        // An edit left unfinished shows the size held again.
        onActiveFocusChanged: {
            if (!activeFocus)
                text = Qt.binding(shownSize)
        }

        // The size held, in the fewest digits that read back as it, without an
        // exponent (-128: QLocale's shortest precision).
        function shownSize() {
            return root.settings ? Number(root.settings.fileSize).toLocaleString(Qt.locale("C"), "f", -128) : ""
        }
    }

    QuillaGui.TextField {
        id: percentField
        objectName: "percentField"
        Layout.fillWidth: true
        Layout.maximumWidth: 110
        Layout.preferredWidth: 110
        visible: !!root.settings && root.settings.sizeInPercentage && root.settings.fileSizeOptimizationEnabled
        placeholderText: qsTr("Size in")
        rightPadding: 12
        backgroundColor: Gui.Theme.palette.grayBaseColor
        hoveredColor: Gui.Theme.palette.grayBaseColor
        borderWidth: 0
        removePattern: /[^0-9]+/g
        maximumLength: 3
        text: root.settings ? String(root.settings.fileSizePercent) : ""
        onEditingFinished: {
            if (!root.settings)
                return
            var percent = parseInt(text)
            if (isNaN(percent))
                percent = 0
            percent = Math.min(100, percent)
            if (percent !== root.settings.fileSizePercent)
                root.settings.fileSizePercent = percent
            text = Qt.binding(function() { return root.settings ? String(root.settings.fileSizePercent) : "" })
        }
    }

    QuillaGui.ComboBoxWithMenu {
        id: unitBox
        objectName: "unitBox"
        visible: !!root.settings && root.settings.fileSizeOptimizationEnabled
        model: root.settings ? root.settings.unitList : null
        currentValue: root.settings ? root.settings.unitList.value : ""
    }

    QuillaGui.IconButton {
        id: settingsButton
        objectName: "optimizationSettingsButton"
        Layout.leftMargin: 2
        visible: !!root.settings && root.settings.autoOptimizationEnabled
        iconSource: "qrc:/image/filter.png"
        tooltipText: qsTr("Auto Optimization")
        onClicked: root.showOptimizationTab()
    }
}
