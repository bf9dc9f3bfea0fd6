import QtQuick 2.15
import "."
import lumora.base 1.0 as Base

// The about box, opened as an application-modal dialog with a Gui::About record as its view model.
Window {
    id: root

    property var about: typeof dataContext !== "undefined" ? dataContext : null
    property string dialogTitle: qsTr("About %1").arg(about ? about.name : "")
    property bool dialogResizable: false
    readonly property string archString: {
        if (!Base.Platform.isWindows() && !Base.Platform.isMac())
            return ""
        switch (Base.Platform.buildArchitecture()) {
        case Base.Platform.Armv8: return " arm64"
        case Base.Platform.X64: return " x64"
        case Base.Platform.X86: return " x86"
        }
        return ""
    }

    signal dialogCloseRequested()

    width: copyright.implicitWidth + 120
    height: column.y + copyright.y + copyright.height + 25
    color: Theme.palette.mutedBaseColor
    focus: true
    Component.onCompleted: forceActiveFocus()

    Shortcut {
        sequences: Base.Platform.isWindows() ? [StandardKey.Close, "Escape", "Ctrl+W"] : [StandardKey.Close, "Escape"]
        onActivated: root.dialogCloseRequested()
    }

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 25
        spacing: 8

        Label {
            id: name
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.about ? root.about.name : ""
            font.pixelSize: Theme.textMetrics.h1PixelSize
            font.weight: Theme.textMetrics.fontWeightMedium
        }
        Label {
            id: version
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.about ? qsTr("Version %1").arg(root.about.version) + root.archString : ""
            font.pixelSize: Theme.textMetrics.h5PixelSize
        }
        Label {
            id: copyright
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.about ? qsTr("Copyright © %1 %2. All rights reserved.").arg(root.about.years)
                                                                              .arg(root.about.company) : ""
            font.pixelSize: Theme.textMetrics.h5PixelSize
        }
    }
}
