import QtQuick 2.15
import lumora.gui 1.0 as Gui

// The animated busy indicator, playing while visible.
AnimatedImage {
    width: 28
    height: 28
    source: Gui.Theme.palette.darkTheme ? "qrc:/image/white-spinner.gif" : "qrc:/image/spinner.gif"
    playing: visible
    cache: false
    asynchronous: true
}
