#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace Platform {

// The uninstall records of installed products, kept as groups and values
// under keys whose parts are separated by "/": "Installer/UpgradeCodes/<code>"
// lists the product codes of an upgrade code as its value names,
// "Uninstall/<{PRODUCT-CODE}>" holds a product's record.
class UninstallRecordStore {
public:
    virtual ~UninstallRecordStore() = default;

    // False, with the reason, when the records cannot be read: then every
    // group reads as empty, which says nothing about what is recorded.
    virtual bool isReadable(QString* reason = nullptr) const = 0;
    // The names of the subgroups of a group.
    virtual QStringList childGroups(const QString& group) const = 0;
    // The value names directly in a group.
    virtual QStringList childKeys(const QString& group) const = 0;
    // A value; invalid when absent.
    virtual QVariant value(const QString& key) const = 0;
    // Writes the values (full keys) together; false when the store refused
    // them.
    virtual bool write(const QVariantMap& values) = 0;
};

} // namespace Platform
