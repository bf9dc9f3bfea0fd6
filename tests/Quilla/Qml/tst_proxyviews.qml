import QtQuick 2.15
import QtTest 1.2
import lumora.view.quilla 1.0 as QuillaView

// The proxy settings page and the proxy setup form over real view models.
TestCase {
    id: testCase
    name: "ProxyViews"
    width: 600
    height: 600
    visible: true
    when: windowShown

    // Type numbers of the view model.
    readonly property int https: 0
    readonly property int socks4: 1
    readonly property int socks5: 2

    Component {
        id: setupComponent
        QuillaView.SetupProxy { width: 500 }
    }
    Component {
        id: settingsComponent
        QuillaView.ProxySettings { width: 500 }
    }
    Component {
        id: plainTextComponent
        Text { textFormat: Text.PlainText }
    }
    Component {
        id: spyComponent
        SignalSpy { }
    }

    function createSetup(viewModel) {
        var view = createTemporaryObject(setupComponent, testCase, { viewModel: viewModel })
        verify(view !== null)
        return view
    }

    // Replaces the field's text key by key, as a user would type it.
    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        if (field.text !== "")
            keyClick(Qt.Key_Backspace)
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_setupFormLoadsOverTheViewModel() {
        var model = proxyModels.create([https, socks4, socks5])
        var view = createSetup(model)
        compare(view.form, model.setupProxyViewModel)
        compare(view.typeBox.listModel, model.setupProxyViewModel.proxyTypeList)
        compare(view.typeBox.listModel.list, ["https", "socks4", "socks5"])
        compare(view.passwordField.echoMode, TextInput.Password)
        verify(!view.saveButton.enabled)
    }

    function test_portField_data() {
        return [
            { tag: "highest", typed: "65535", text: "65535", acceptable: true },
            { tag: "one", typed: "1", text: "1", acceptable: true },
            { tag: "above the highest", typed: "65536", text: "6553", acceptable: true },
            { tag: "zero", typed: "0", text: "", acceptable: false },
            { tag: "sign", typed: "-80", text: "80", acceptable: true },
            { tag: "letters", typed: "8a0", text: "80", acceptable: true },
        ]
    }

    function test_portField(data) {
        var view = createSetup(proxyModels.create([https]))
        typeInto(view.portField, data.typed)
        compare(view.portField.text, data.text)
        compare(view.portField.acceptableInput, data.acceptable)
        compare(view.form.port, data.text)
    }

    function test_hostField_data() {
        return [
            { tag: "space", typed: "a b", text: "ab" },
            { tag: "name", typed: "proxy-1.local", text: "proxy-1.local" },
            { tag: "address", typed: "127.0.0.1", text: "127.0.0.1" },
            { tag: "other signs", typed: "a_b:c/d", text: "abcd" },
        ]
    }

    function test_hostField(data) {
        var view = createSetup(proxyModels.create([https]))
        typeInto(view.hostField, data.typed)
        compare(view.hostField.text, data.text)
        compare(view.form.host, data.text)
    }

    function test_saveNeedsHostPortAndBothOrNoCredentials() {
        var view = createSetup(proxyModels.create([https]))
        typeInto(view.hostField, "proxy.local")
        verify(!view.saveButton.enabled)
        typeInto(view.portField, "3128")
        verify(view.saveButton.enabled)
        typeInto(view.loginField, "user")
        verify(!view.saveButton.enabled)
        typeInto(view.passwordField, "pw")
        verify(view.saveButton.enabled)
        typeInto(view.loginField, "")
        verify(!view.saveButton.enabled)
    }

    // A port without a host is no proxy: nothing to save, by the button or by
    // the form's own save.
    function test_portWithoutHostSavesNothing() {
        var model = proxyModels.create([https])
        var view = createSetup(model)
        var saved = createTemporaryObject(spyComponent, testCase, { target: view, signalName: "saved" })
        typeInto(view.portField, "3128")
        verify(view.portField.acceptableInput)
        verify(!view.canSave)
        verify(!view.saveButton.enabled)
        view.save()
        compare(saved.count, 0)
        verify(!model.proxyDefined)
        compare(model.port, "")
    }

    function test_savingTakesTheFormOver() {
        var model = proxyModels.create([https, socks4, socks5])
        var view = createSetup(model)
        var saved = createTemporaryObject(spyComponent, testCase, { target: view, signalName: "saved" })
        model.setupProxyViewModel.proxyTypeList.index = 2
        typeInto(view.hostField, "127.0.0.1")
        typeInto(view.portField, "1080")
        typeInto(view.loginField, "user")
        typeInto(view.passwordField, "pw")
        mouseClick(view.saveButton)
        compare(saved.count, 1)
        compare(proxyModels.recordType(model), socks5)
        compare(model.host, "127.0.0.1")
        compare(model.port, "1080")
        compare(model.login, "user")
        compare(model.password, "pw")
        verify(model.proxyDefined)
        verify(model.enabled)
    }

    function test_formOpensAndCancelsToTheConfigurationInForce() {
        var model = proxyModels.create([https, socks5])
        proxyModels.setRecord(model, socks5, "proxy.local", "1080", "", "", true)
        model.setupProxyViewModel.host = "edited.local"
        model.setupProxyViewModel.proxyTypeList.index = 0
        var view = createSetup(model)
        compare(view.hostField.text, "proxy.local")
        compare(model.setupProxyViewModel.proxyTypeList.index, 1)

        var cancelled = createTemporaryObject(spyComponent, testCase, { target: view, signalName: "cancelled" })
        typeInto(view.hostField, "other.local")
        typeInto(view.portField, "8080")
        mouseClick(view.cancelButton)
        compare(cancelled.count, 1)
        compare(view.hostField.text, "proxy.local")
        compare(view.portField.text, "1080")
        compare(model.host, "proxy.local")
    }

    function test_settingsSwitchFollowsEnabled() {
        var model = proxyModels.create([https])
        proxyModels.setRecord(model, https, "proxy.local", "3128", "", "", false)
        var page = createTemporaryObject(settingsComponent, testCase, { viewModel: model })
        verify(page !== null)
        var toggle = page.enableSwitch
        compare(toggle.title, "Enable Proxy")
        verify(toggle.enabled)
        verify(!toggle.checked)
        compare(page.children[1].text, "proxy.local:3128")

        model.enabled = true
        verify(toggle.checked)
        mouseClick(toggle.switchItem)
        verify(!model.enabled)
        verify(!toggle.checked)
        model.enabled = true
        verify(toggle.checked)
    }

    function test_settingsSwitchUnusableForAnIncompleteConfiguration() {
        var model = proxyModels.create([https])
        proxyModels.setRecord(model, https, "proxy.local", "3128", "user", "", true)
        var page = createTemporaryObject(settingsComponent, testCase, { viewModel: model })
        verify(!page.enableSwitch.enabled)
        verify(page.enableSwitch.checked)
        verify(!page.children[1].visible)
    }

    // The stored host is shown as its own characters, never read as markup.
    function test_settingsAddressShowsTheStoredHostLiterally() {
        var model = proxyModels.create([https])
        proxyModels.setRecord(model, https, "a&lt;b&gt;<b>c</b>", "3128", "", "", false)
        var page = createTemporaryObject(settingsComponent, testCase, { viewModel: model })
        var address = findChild(page, "address")
        compare(address.text, "a&lt;b&gt;<b>c</b>:3128")
        var plain = createTemporaryObject(plainTextComponent, testCase, { text: address.text, font: address.font })
        compare(address.implicitWidth, plain.implicitWidth)
    }
}
