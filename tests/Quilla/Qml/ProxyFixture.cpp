/*
 * Builds proxy view models from plain QML values and carries their records across the same border,
 * with types as numbers and texts as std::string. The models are children of the fixture and
 * marked as owned by C++, so the QML engine does not collect them.
 */
#include "ProxyFixture.h"

#include "apputils/ProxyViewModel.h"

#include <QQmlEngine>

#include <vector>

using AppUtils::Qml::ProxyViewModel;

ProxyViewModel* ProxyFixture::create(const QVariantList& offeredTypes)
{
    std::vector<ProxyViewModel::ProxyType> types;
    // An entry that is not a number becomes type 0, as toInt() returns 0 for it.
    for (const QVariant& type : offeredTypes)
        types.push_back(static_cast<ProxyViewModel::ProxyType>(type.toInt()));
    auto* model = new ProxyViewModel(types);
    model->setParent(this);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

void ProxyFixture::setRecord(ProxyViewModel* model, int type, const QString& address, const QString& port,
    const QString& user, const QString& password, bool enabled)
{
    // The whole record is replaced, not single fields.
    ProxyViewModel::Record record;
    record.type = static_cast<lumora::http::ProxyType>(type);
    record.address = address.toStdString();
    record.port = port.toStdString();
    record.user = user.toStdString();
    record.password = password.toStdString();
    record.enabled = enabled;
    model->setProxySettings(record);
}

int ProxyFixture::recordType(ProxyViewModel* model) const
{
    return static_cast<int>(model->proxySettings().type);
}
