#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

namespace AppUtils::Qml {
class ProxyViewModel;
}

// Makes proxy view models for the QML tests and sets their records from the
// C++ side.
class ProxyFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A view model owned by this fixture, offering the given type numbers.
    Q_INVOKABLE AppUtils::Qml::ProxyViewModel* create(const QVariantList& offeredTypes);
    Q_INVOKABLE void setRecord(AppUtils::Qml::ProxyViewModel* model, int type, const QString& address,
        const QString& port, const QString& user, const QString& password, bool enabled);
    // The record's type number.
    Q_INVOKABLE int recordType(AppUtils::Qml::ProxyViewModel* model) const;
};
