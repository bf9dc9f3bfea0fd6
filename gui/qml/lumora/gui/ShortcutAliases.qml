pragma Singleton
import QtQuick 2.15
import lumora.base 1.0 as Base

QtObject {
    readonly property string previousTab: Base.Platform.isMac() ? "Shift+Ctrl+[" : "Shift+Ctrl+Tab"
    readonly property string nextTab: Base.Platform.isMac() ? "Shift+Ctrl+]" : "Ctrl+Tab"
}
