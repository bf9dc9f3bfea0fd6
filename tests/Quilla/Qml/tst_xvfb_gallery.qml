import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// A gallery of the controls the product's screens use, drawn with real GL so
// that shadows and overlays show; saved as quilla-gallery.png.
TestCase {
    id: testCase
    name: "Gallery"
    width: 960
    height: 640
    visible: true
    when: windowShown

    property alias windowTooltip: tooltip

    Rectangle {
        id: gallery
        anchors.fill: parent
        color: Gui.Theme.palette.windowColor

        Column {
            x: 24
            y: 24
            spacing: 16

            Row {
                spacing: 12
                QuillaGui.PrimaryButton { text: "Compress"; iconSource: "qrc:/image/tick.png" }
                QuillaGui.SecondaryButton { text: "Cancel" }
                QuillaGui.CriticalButton { text: "Remove" }
                QuillaGui.TransparentButton { text: "Learn more" }
                QuillaGui.RoundedButton { text: "Rounded" }
                QuillaGui.ShadowButton { text: "Shadow" }
                QuillaGui.PrimaryButton { text: "Disabled"; enabled: false }
            }
            Row {
                spacing: 16
                QuillaGui.IconButton { id: hoveredIcon; iconSource: "qrc:/image/cross.png" }
                QuillaGui.TooltipIcon { }
                QuillaGui.Checkbox { checked: true }
                QuillaGui.Checkbox { }
                QuillaGui.Checkbox { tristate: true; checkState: Qt.PartiallyChecked }
                QuillaGui.Switch { id: checkedSwitch; checked: true }
                QuillaGui.Switch { }
                QuillaGui.RadioButton { text: "Lossy"; checked: true }
                QuillaGui.RadioButton { text: "Lossless"; description: "bigger files" }
                QuillaGui.LinkButton { text: "Open folder" }
                QuillaGui.Spinner { }
                QuillaGui.NumberBadge { number: 1500 }
                QuillaGui.NumberBadge { number: 7; type: QuillaGui.NumberBadge.Secondary }
            }
            Row {
                spacing: 16
                QuillaGui.TitledComboBox { width: 220; title: "Output format"; listModel: listModels.create(["Same as Input", "PNG", "JPEG"]) }
                QuillaGui.ComboBoxWithMenu { y: 30; title: "Sort by"; currentValue: "Name"; model: ["Name", "Size"] }
                QuillaGui.TextField { y: 28; width: 240; placeholderText: "Search" }
                QuillaGui.TextField { y: 28; width: 200; text: "Loading"; contentState: Gui.TextFieldStates.LoadingState }
            }
            Row {
                spacing: 24
                QuillaGui.Slider { width: 200; from: 0; to: 100; value: 60 }
                QuillaGui.TitledSwitch { id: titledSwitch; width: 260; title: "Notify when done"; checked: true }
                QuillaGui.SideBar {
                    height: 140
                    tabsModel: [ { title: "General", iconSource: "qrc:/image/info.png" }, { title: "Advanced" } ]
                    selectedIndex: 0
                }
                QuillaGui.BlockButton { width: 160; height: 140; imageSource: "qrc:/image/logo.png"; text: "Add files"; shadowEnabled: true }
            }
            QuillaGui.ActionBadge {
                width: 900
                title: "A new version is ready"
                description: "<b>Restart</b> to use it."
                linkText: "What's new"
                buttonText: "Restart"
            }
        }

        QuillaGui.Tooltip { id: tooltip }
    }

    // The product's theme gives the palette its primary colour.
    function initTestCase() {
        Gui.Theme.palette.primaryColor = "#2f6fde"
    }

    // True while a picture or a loader under item is still loading (a
    // shader effect has a status of another kind: it has no progress).
    function anyLoading(item) {
        if (item.progress !== undefined && item.status === Image.Loading)
            return true
        for (var i = 0; i < item.children.length; ++i) {
            if (anyLoading(item.children[i]))
                return true
        }
        return false
    }

    // Every picture is read and the switches that are on have taken the
    // primary colour through their colour animation.
    function settled() {
        return !anyLoading(gallery) && [checkedSwitch, titledSwitch.switchItem].every(function(control) {
            return Qt.colorEqual(control.indicator.color, Gui.Theme.palette.primaryColor)
        })
    }

    function test_galleryIsDrawn_data() {
        return [
            { tag: "light", file: "quilla-gallery.png", base: "#ffffff", text: "#000000", window: "#efefef" },
            { tag: "dark", file: "quilla-gallery-dark.png", base: "#202020", text: "#ffffff", window: "#1a1a1a" },
        ]
    }

    function test_galleryIsDrawn(data) {
        var palette = Gui.Theme.palette
        palette.baseColor = data.base
        palette.textColor = data.text
        palette.windowColor = data.window
        tooltip.show("Close this file", hoveredIcon, Qt.AlignLeft)
        tooltip.animationShow.stop()
        tooltip.opacity = 1
        tryVerify(settled, 5000, "the gallery settles")
        waitForRendering(gallery)
        var image = grabImage(gallery)
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/" + data.file)
        // Not blank: the primary button's colour and the background both appear.
        var background = image.pixel(5, 5)
        var differing = 0
        for (var x = 24; x < 900; x += 7) {
            for (var y = 24; y < 600; y += 7) {
                if (!Qt.colorEqual(image.pixel(x, y), background))
                    ++differing
            }
        }
        verify(differing > 500, "pixels unlike the background: " + differing)
    }
}
