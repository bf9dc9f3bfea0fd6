/*
 * Keeps the state of a proxy form for QML. The constructor turns the offered types into list
 * entries that pair a label with the type's number, and selects the first. The four text setters
 * share assign(), so a change signal goes out only when the text really differs.
 */
#include "apputils/SetupProxyViewModel.h"

#include "gui/ComboBoxItemData.h"
#include "gui/ListModelWithIndex.h"

#include <QQmlEngine>
#include <QVariantList>

namespace AppUtils::Qml {
namespace {

QString typeLabel(ProxyViewModel::ProxyType type)
{
    switch (type) {
    case ProxyViewModel::HTTPS:
        return QStringLiteral("https");
    case ProxyViewModel::SOCKS4:
        return QStringLiteral("socks4");
    case ProxyViewModel::SOCKS5:
        return QStringLiteral("socks5");
    // A type without a label here still gets its entry, with an empty text.
    default:
        return {};
    }
}

QVariantList typeEntries(const std::vector<ProxyViewModel::ProxyType>& types)
{
    // Offering SOCKS5 and then HTTPS gives the rows "socks5" and "https". A row's position
    // therefore says nothing about its type; the number stored in the entry does.
    QVariantList entries;
    for (const auto type : types)
        entries.append(QVariant::fromValue(Gui::ComboBoxItemData(typeLabel(type), static_cast<int>(type))));
    return entries;
}

// Stores a changed text; tells whether it changed.
bool assign(QString& stored, const QString& text)
{
    // Stopping at an equal text keeps a two-way QML binding from signalling in circles. QString
    // treats null and empty as equal, so swapping one for the other is no change.
    if (stored == text)
        return false;
    stored = text;
    return true;
}

} // namespace

SetupProxyViewModel::SetupProxyViewModel(const std::vector<ProxyViewModel::ProxyType>& offeredTypes)
    : proxyTypeList_(std::make_unique<Gui::ListModelWithIndex>(typeEntries(offeredTypes)))
{
    proxyTypeList_->setIndex(0);
    // The list belongs to this object even when QML reads it.
    QQmlEngine::setObjectOwnership(proxyTypeList_.get(), QQmlEngine::CppOwnership);
}

SetupProxyViewModel::~SetupProxyViewModel() = default;

Gui::ListModelWithIndex* SetupProxyViewModel::proxyTypeList() const
{
    // The pointer is valid only as long as this view model lives.
    return proxyTypeList_.get();
}

QString SetupProxyViewModel::host() const
{
    return host_;
}

void SetupProxyViewModel::setHost(const QString& host)
{
    if (assign(host_, host))
        emit hostChanged();
}

QString SetupProxyViewModel::port() const
{
    return port_;
}

void SetupProxyViewModel::setPort(const QString& port)
{
    if (assign(port_, port))
        emit portChanged();
}

QString SetupProxyViewModel::login() const
{
    return login_;
}

void SetupProxyViewModel::setLogin(const QString& login)
{
    if (assign(login_, login))
        emit loginChanged();
}

QString SetupProxyViewModel::password() const
{
    return password_;
}

void SetupProxyViewModel::setPassword(const QString& password)
{
    if (assign(password_, password))
        emit passwordChanged();
}

} // namespace AppUtils::Qml
