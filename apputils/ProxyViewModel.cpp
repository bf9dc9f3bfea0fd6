/*
 * Holds one proxy record, shows it to QML as properties and copies it to and from an edit form.
 * setup() reads the form into a record, setProxySettings() stores it, signals the change and
 * writes it back to the form, and setup() then settles the use flag. A change of the flag alone
 * has to go through storeFlag(), since setProxySettings() does not count it as a change.
 * applyApplicationProxy() is a separate step that none of the setters take.
 */
#include "apputils/ProxyViewModel.h"

#include "apputils/SetupProxyViewModel.h"
#include "gui/ListModelWithIndex.h"
#include "lumora/Log.h"

#include <QNetworkProxy>
#include <QQmlEngine>

#include <algorithm>
#include <optional>
#include <utility>

namespace AppUtils::Qml {
namespace {

using lumora::http::ProxyType;

// A port number given in decimal digits only, at most 65535.
std::optional<quint16> portNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so the value cannot overflow: "65535" is taken, "65536" is
        // refused at its last digit. Leading zeros are accepted, so "0080" is 80.
        if (value > 65535)
            return std::nullopt;
    }
    return static_cast<quint16>(value);
}

bool sameSettings(const ProxyViewModel::Record& a, const ProxyViewModel::Record& b)
{
    return a.type == b.type && a.address == b.address && a.port == b.port && a.user == b.user
        && a.password == b.password;
}

ProxyViewModel::ProxyType viewType(ProxyType type)
{
    switch (type) {
    case ProxyType::HTTPS:
        return ProxyViewModel::HTTPS;
    case ProxyType::SOCKS4:
        return ProxyViewModel::SOCKS4;
    case ProxyType::SOCKS5:
        return ProxyViewModel::SOCKS5;
    }
    // Reached only with a value outside the three cases.
    return ProxyViewModel::AutoDetect;
}

ProxyViewModel::Record defaultRecord(bool enabled)
{
    ProxyViewModel::Record record;
    record.enabled = enabled;
    return record;
}

} // namespace

// The form is built from the member because the parameter has been moved from by then, so
// offeredTypes_ must stay declared before setupViewModel_.
ProxyViewModel::ProxyViewModel(std::vector<ProxyType> offeredTypes)
    : offeredTypes_(std::move(offeredTypes))
    , record_(defaultRecord(false))
    , setupViewModel_(std::make_unique<SetupProxyViewModel>(offeredTypes_))
{
    // The form belongs to this object even when QML reads it.
    QQmlEngine::setObjectOwnership(setupViewModel_.get(), QQmlEngine::CppOwnership);
}

// Defined here, where SetupProxyViewModel is a complete type, as the unique_ptr needs in order to
// delete it.
ProxyViewModel::~ProxyViewModel() = default;

ProxyViewModel::Record ProxyViewModel::proxySettings() const
{
    return record_;
}

void ProxyViewModel::setProxySettings(const Record& record)
{
    if (sameSettings(record, record_))
        return;
    // Stored before the signals, so that slots read the new values. The form is refilled last,
    // which replaces whatever was typed into it.
    record_ = record;
    emit proxyChanged();
    emit proxyEnabledChanged();
    emit proxyDefinedChanged();
    resetSetup();
}

void ProxyViewModel::applyApplicationProxy(const ProxyViewModel* viewModel)
{
    if (!viewModel) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    const Record& record = viewModel->record_;
    if (record.type == lumora::http::ProxyType::SOCKS4) {
        lumora::log::warning("ProxyViewModel",
            "a SOCKS4 proxy cannot be the application proxy; the application proxy is left unchanged");
        return;
    }
    // HTTPS records map to Qt's HttpProxy.
    const auto type = record.type == lumora::http::ProxyType::SOCKS5 ? QNetworkProxy::Socks5Proxy
                                                                     : QNetworkProxy::HttpProxy;
    QNetworkProxy::setApplicationProxy(QNetworkProxy(type, QString::fromStdString(record.address),
        portNumber(record.port).value_or(0), QString::fromStdString(record.user),
        QString::fromStdString(record.password)));
}

SetupProxyViewModel* ProxyViewModel::setupProxyViewModel() const
{
    return setupViewModel_.get();
}

bool ProxyViewModel::proxyDefined() const
{
    // Login and password must both be set or both be empty: a user without a password does not
    // count as defined. The use flag plays no part.
    return !record_.address.empty() && portNumber(record_.port)
        && record_.user.empty() == record_.password.empty();
}

bool ProxyViewModel::enabled() const
{
    return record_.enabled && !record_.address.empty();
}

void ProxyViewModel::setEnabled(bool enabled)
{
    // Compared with enabled(), not with the raw flag: without an address enabled() is false
    // whatever flag is stored.
    if (enabled != this->enabled())
        storeFlag(enabled);
}

ProxyViewModel::ProxyType ProxyViewModel::proxyType() const
{
    return viewType(record_.type);
}

QString ProxyViewModel::host() const
{
    return QString::fromStdString(record_.address);
}

QString ProxyViewModel::port() const
{
    return portNumber(record_.port) ? QString::fromStdString(record_.port) : QString();
}

QString ProxyViewModel::login() const
{
    return QString::fromStdString(record_.user);
}

QString ProxyViewModel::password() const
{
    return QString::fromStdString(record_.password);
}

void ProxyViewModel::setup()
{
    // The form is read in full before setProxySettings(), which may refill it.
    const int selected = setupViewModel_->proxyTypeList()->currentItemData().value.toInt();
    Record record;
    using TransportType = lumora::http::ProxyType;
    // Inside this class ProxyType means the view's own enum, hence the alias. A selection other
    // than SOCKS4 or SOCKS5 becomes HTTPS.
    record.type = selected == SOCKS4 ? TransportType::SOCKS4
        : selected == SOCKS5         ? TransportType::SOCKS5
                                     : TransportType::HTTPS;
    record.address = setupViewModel_->host().toStdString();
    record.port = setupViewModel_->port().toStdString();
    record.user = setupViewModel_->login().toStdString();
    record.password = setupViewModel_->password().toStdString();
    record.enabled = true;
    setProxySettings(record);

    // A complete configuration is switched on, an incomplete one off.
    const bool defined = proxyDefined();
    // setProxySettings() keeps the old flag when the settings are equal and takes true when they
    // differ. With a new address and the port "80a", enabled() is then true but defined is false,
    // so the flag is switched off.
    if (enabled() != defined)
        storeFlag(defined);
}

void ProxyViewModel::resetSetup()
{
    const auto offered = std::find(offeredTypes_.begin(), offeredTypes_.end(), proxyType());
    // The index counts within offeredTypes_, not the enum: with HTTPS and SOCKS5 offered, SOCKS5
    // (2) selects row 1. A type that is not offered gives -1.
    setupViewModel_->proxyTypeList()->setIndex(
        offered == offeredTypes_.end() ? -1 : static_cast<int>(offered - offeredTypes_.begin()));
    setupViewModel_->setHost(host());
    setupViewModel_->setPort(port());
    setupViewModel_->setLogin(login());
    setupViewModel_->setPassword(password());
}

void ProxyViewModel::resetProxyValues()
{
    // When the stored settings already equal the defaults, nothing happens and the flag keeps its
    // value.
    setProxySettings(defaultRecord(true));
}

void ProxyViewModel::storeFlag(bool enabled)
{
    record_.enabled = enabled;
    // proxyDefined does not depend on the flag, so its signal is not sent.
    emit proxyEnabledChanged();
    emit proxyChanged();
}

} // namespace AppUtils::Qml
