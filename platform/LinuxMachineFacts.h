#pragma once

#include "platform/MachineFacts.h"

#include <QString>
#include <QStringList>

namespace Platform {

// Reads /etc/machine-id (or the D-Bus copy), statvfs("/") and
// /sys/class/net. The folders can be moved for tests.
class LinuxMachineFacts : public MachineFacts {
public:
    LinuxMachineFacts();
    LinuxMachineFacts(QStringList machineIdFiles, QString rootFolder, QString networkFolder);

    QByteArray machineId() const override;
    std::optional<quint64> rootFileSystemId() const override;
    QList<QByteArray> networkAddresses() const override;

private:
    QStringList machineIdFiles_;
    QString rootFolder_;
    QString networkFolder_;
};

} // namespace Platform
