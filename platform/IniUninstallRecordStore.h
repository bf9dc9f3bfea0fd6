#pragma once

#include "platform/UninstallRecordStore.h"

namespace Platform {

// The uninstall records in an INI file (QSettings' IniFormat). Without a
// path the file is "UninstallRecords.ini" in the organisation's folder under
// the user's configuration folder, found when it is used.
class IniUninstallRecordStore : public UninstallRecordStore {
public:
    explicit IniUninstallRecordStore(QString path = QString());

    QString path() const;

    bool isReadable(QString* reason = nullptr) const override;
    QStringList childGroups(const QString& group) const override;
    QStringList childKeys(const QString& group) const override;
    QVariant value(const QString& key) const override;
    bool write(const QVariantMap& values) override;

private:
    QString path_;
};

} // namespace Platform
