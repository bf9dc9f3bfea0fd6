import QtQuick 2.15
import lumora.gui.quilla 1.0 as QuillaGui

// The proxy setup form: type, host, port, login and password. Save takes the
// form over into the configuration in force; cancel refills it from there.
Column {
    id: root

    // A ProxyViewModel; the form is its setupProxyViewModel.
    property var viewModel: null
    readonly property var form: viewModel !== null ? viewModel.setupProxyViewModel : null
    readonly property bool credentialsMatch: (loginField.text === "") === (passwordField.text === "")
    readonly property bool canSave: form !== null && hostField.text !== "" && portField.acceptableInput
                                    && credentialsMatch
    readonly property alias typeBox: typeBox
    readonly property alias hostField: hostField
    readonly property alias portField: portField
    readonly property alias loginField: loginField
    readonly property alias passwordField: passwordField
    readonly property alias saveButton: saveButton
    readonly property alias cancelButton: cancelButton

    signal saved()
    signal cancelled()

    function save() {
        if (!canSave)
            return
        viewModel.setup()
        saved()
    }

    function cancel() {
        if (viewModel !== null)
            viewModel.resetSetup()
        cancelled()
    }

    spacing: 12
    Component.onCompleted: if (viewModel !== null) viewModel.resetSetup()

    QuillaGui.TitledComboBox {
        id: typeBox
        width: root.width
        title: qsTr("Proxy type")
        listModel: root.form !== null ? root.form.proxyTypeList : null
    }

    QuillaGui.TextField {
        id: hostField
        width: root.width
        placeholderText: qsTr("Host")
        text: root.form !== null ? root.form.host : ""
        validator: RegularExpressionValidator { regularExpression: /[A-Za-z0-9.-]*/ }
        onTextEdited: root.form.host = text
    }

    QuillaGui.TextField {
        id: portField
        width: root.width
        placeholderText: qsTr("Port")
        text: root.form !== null ? root.form.port : ""
        inputMethodHints: Qt.ImhDigitsOnly
        // 1 to 65535, no sign, no leading zero.
        validator: RegularExpressionValidator {
            regularExpression: /[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5]/
        }
        onTextEdited: root.form.port = text
    }

    QuillaGui.TextField {
        id: loginField
        width: root.width
        placeholderText: qsTr("Login")
        text: root.form !== null ? root.form.login : ""
        onTextEdited: root.form.login = text
    }

    QuillaGui.TextField {
        id: passwordField
        width: root.width
        placeholderText: qsTr("Password")
        echoMode: TextInput.Password
        text: root.form !== null ? root.form.password : ""
        onTextEdited: root.form.password = text
    }

    Row {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        width: root.width

        QuillaGui.PrimaryButton {
            id: saveButton
            text: qsTr("Save")
            enabled: root.canSave
            onClicked: root.save()
        }
        QuillaGui.SecondaryButton {
            id: cancelButton
            text: qsTr("Cancel")
            onClicked: root.cancel()
        }
    }
}
