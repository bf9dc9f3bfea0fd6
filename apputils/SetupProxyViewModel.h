#pragma once

#include "apputils/ProxyViewModel.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace Gui {
class ListModelWithIndex;
}

namespace AppUtils::Qml {

// The edit form of a proxy configuration: a type list and four texts. It
// keeps whatever text it is given; the view checks the input.
class SetupProxyViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Gui::ListModelWithIndex* proxyTypeList READ proxyTypeList CONSTANT)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY loginChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

public:
    // One entry per offered type, in that order, the first selected.
    explicit SetupProxyViewModel(const std::vector<ProxyViewModel::ProxyType>& offeredTypes);
    ~SetupProxyViewModel() override;

    Gui::ListModelWithIndex* proxyTypeList() const;
    QString host() const;
    void setHost(const QString& host);
    QString port() const;
    void setPort(const QString& port);
    QString login() const;
    void setLogin(const QString& login);
    QString password() const;
    void setPassword(const QString& password);

signals:
    void hostChanged();
    void portChanged();
    void loginChanged();
    void passwordChanged();

private:
    std::unique_ptr<Gui::ListModelWithIndex> proxyTypeList_;
    QString host_;
    QString port_;
    QString login_;
    QString password_;
};

} // namespace AppUtils::Qml
