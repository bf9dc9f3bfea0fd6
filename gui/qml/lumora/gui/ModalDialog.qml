import QtQuick 2.15
import "."
import QtQuick.Templates 2.15 as T

// Shows one content item at a time in a centred popup over a darkened cover.
Item {
    id: root

    enum CloseReason {
        BackgroundReason,
        ButtonReason,
        EscapeReason,
        NoneReason
    }

    property var dialogCanClose: null
    readonly property alias active: loader.active
    readonly property alias item: loader.item
    readonly property alias sourceComponent: loader.sourceComponent
    readonly property alias opened: popup.opened

    signal aboutToShow()
    signal aboutToHide()

    function showDialog(component) {
        beginShowing()
        loader.sourceComponent = component
        endShowing()
    }

    function showDialogByContentUrl(url, properties, connections) {
        if (String(url).indexOf("qrc:") !== 0) {
            console.warn("ModalDialog: refusing to load " + url + ": only qrc: documents are shown")
            return
        }
        var component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn("ModalDialog: cannot load " + url + ": " + component.errorString())
            return
        }
        pendingConnections = connections || null
        beginShowing()
        loader.setSource(url, properties || {})
        endShowing()
    }

    function closeDialog() {
        dialogCanClose = null
        popup.close()
    }

    function requestClose(reason) {
        if (!dialogCanClose || dialogCanClose(reason))
            popup.close()
    }

    property var pendingConnections: null

    function beginShowing() {
        loader.active = false
        if (!popup.opened)
            popup.open()
        else
            popup.animateSize = true
    }

    function endShowing() {
        loader.active = true
        popup.animateSize = false
    }

    anchors.fill: parent
    z: 1000
    visible: cover.visible || popup.visible

    Rectangle {
        id: cover
        anchors.fill: parent
        color: Theme.palette.blackBaseColor
        visible: false
        opacity: 0

        MouseArea {
            anchors.fill: parent
            onClicked: root.requestClose(ModalDialog.BackgroundReason)
        }
    }

    T.Popup {
        id: popup

        property bool animateSize: false
        // Vertical shift of the content during the transitions.
        property real shift: 0

        parent: root
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        modal: root.dialogCanClose === null
        dim: false
        padding: 0
        background: null
        closePolicy: root.dialogCanClose === null ? T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose
        width: loader.item ? loader.item.width : 0
        height: loader.item && loader.item.maxHeight !== undefined ? loader.item.maxHeight : 0

        Behavior on width { enabled: popup.animateSize; NumberAnimation { duration: 150 } }
        Behavior on height { enabled: popup.animateSize; NumberAnimation { duration: 150 } }

        onAboutToShow: root.aboutToShow()
        onAboutToHide: root.aboutToHide()
        onClosed: {
            if (opened)
                return
            cover.visible = false
            loader.active = false
            loader.sourceComponent = undefined
            loader.source = ""
        }

        contentItem: FocusScope {
            focus: true

            Loader {
                id: loader
                active: false
                focus: true
                transform: Translate { y: popup.shift }
                Keys.onEscapePressed: root.requestClose(ModalDialog.EscapeReason)
                onLoaded: {
                    var connections = root.pendingConnections
                    root.pendingConnections = null
                    if (connections) {
                        for (var name in connections) {
                            if (item[name] && item[name].connect)
                                item[name].connect(connections[name])
                        }
                    }
                    item.forceActiveFocus()
                }
            }
        }

        Connections {
            target: loader.item
            ignoreUnknownSignals: true
            function onCloseRequested(reason) { root.requestClose(reason) }
        }

        enter: Transition {
            ParallelAnimation {
                PropertyAction { target: cover; property: "visible"; value: true }
                NumberAnimation { target: cover; property: "opacity"; from: 0; to: 0.6; duration: 200; easing.type: Easing.OutCubic }
                NumberAnimation { property: "shift"; from: -20; to: 0; duration: 200; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
            }
        }
        exit: Transition {
            ParallelAnimation {
                NumberAnimation { target: cover; property: "opacity"; from: 0.6; to: 0; duration: 200 }
                NumberAnimation { property: "shift"; from: 0; to: -20; duration: 200; easing.type: Easing.InCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250; easing.type: Easing.InCubic }
            }
        }
    }
}
