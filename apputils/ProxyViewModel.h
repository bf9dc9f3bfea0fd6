#pragma once

#include "lumora/http/HttpProxySettings.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace AppUtils::Qml {

class SetupProxyViewModel;

// The proxy configuration in force behind a proxy settings page: the record
// (type, address, port, user, password and its `enabled` use flag) and the
// edit form that `setup` takes over. The record lives in memory only.
class ProxyViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppUtils::Qml::SetupProxyViewModel* setupProxyViewModel READ setupProxyViewModel CONSTANT)
    Q_PROPERTY(bool proxyDefined READ proxyDefined NOTIFY proxyDefinedChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY proxyEnabledChanged)
    Q_PROPERTY(ProxyType proxyType READ proxyType NOTIFY proxyChanged)
    Q_PROPERTY(QString host READ host NOTIFY proxyChanged)
    Q_PROPERTY(QString port READ port NOTIFY proxyChanged)
    Q_PROPERTY(QString login READ login NOTIFY proxyChanged)
    Q_PROPERTY(QString password READ password NOTIFY proxyChanged)

public:
    // 0 to 2 are the numbers of lumora::http::ProxyType.
    enum ProxyType {
        AutoDetect = -1,
        HTTPS = 0,
        SOCKS4 = 1,
        SOCKS5 = 2,
    };
    Q_ENUM(ProxyType)

    // The settings with their `enabled` field as the proxy-use flag.
    using Record = lumora::http::HttpProxySettings;

    explicit ProxyViewModel(std::vector<ProxyType> offeredTypes);
    ~ProxyViewModel() override;

    Record proxySettings() const;
    // Makes the record the configuration in force; an equal record (the flag
    // aside) changes nothing.
    void setProxySettings(const Record& record);

    // Qt's application-wide proxy from the view model's record; no proxy
    // without a view model. Qt has no SOCKS4 proxy: such a record leaves the
    // application proxy as it is.
    static void applyApplicationProxy(const ProxyViewModel* viewModel);

    SetupProxyViewModel* setupProxyViewModel() const;
    bool proxyDefined() const;
    bool enabled() const;
    void setEnabled(bool enabled);
    ProxyType proxyType() const;
    QString host() const;
    // The port number as text, empty when the stored text is not one.
    QString port() const;
    QString login() const;
    QString password() const;

signals:
    void proxyDefinedChanged();
    void proxyEnabledChanged();
    void proxyChanged();

public:
    Q_INVOKABLE void setup();
    Q_INVOKABLE void resetSetup();
    Q_INVOKABLE void resetProxyValues();

private:
    void storeFlag(bool enabled);

    std::vector<ProxyType> offeredTypes_;
    Record record_;
    std::unique_ptr<SetupProxyViewModel> setupViewModel_;
};

} // namespace AppUtils::Qml
