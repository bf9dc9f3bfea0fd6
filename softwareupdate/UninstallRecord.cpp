#include "softwareupdate/UninstallRecord.h"

#include "softwareupdate/Installer.h"

#include "platform/UninstallRecordStore.h"

#include <QVariantMap>

#include <algorithm>

namespace SoftwareUpdate {

namespace {

const QString upgradeCodesGroup = QStringLiteral("Installer/UpgradeCodes");
const QString uninstallGroup = QStringLiteral("Uninstall");

} // namespace

QString UninstallRecord::normalizedGuid(const QString& guid)
{
    QString digits = guid;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return digits.toUpper();
}

QString UninstallRecord::packedGuid(const QString& digits)
{
    if (digits.size() != 32)
        return QString();
    static const int groups[] = { 8, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2 };
    QString packed;
    int position = 0;
    for (const int size : groups) {
        QString group = digits.mid(position, size);
        std::reverse(group.begin(), group.end());
        packed += group;
        position += size;
    }
    return packed;
}

QString UninstallRecord::productCode(const QString& digits)
{
    QString code = digits;
    for (const int position : { 20, 16, 12, 8 })
        code.insert(position, QLatin1Char('-'));
    return QLatin1Char('{') + code + QLatin1Char('}');
}

bool UninstallRecord::versionParts(const QString& version, quint32& major, quint32& minor, QString& warning)
{
    const QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        warning = QStringLiteral("Application version has invalid format: ") + version;
        return false;
    }
    bool majorOk = false;
    bool minorOk = false;
    major = parts[0].toUInt(&majorOk);
    minor = parts[1].toUInt(&minorOk);
    if (!majorOk || !minorOk) {
        warning = QStringLiteral("Failed to extract major and minor versions from ") + version;
        return false;
    }
    return true;
}

quint32 UninstallRecord::versionValue(quint32 major, quint32 minor)
{
    return (major << 24) + (minor << 16);
}

void UninstallRecord::update(Platform::UninstallRecordStore& store, const QString& upgradeCode, const QString& appName,
    const QString& version, Logger& logger)
{
    const QString upgradeDigits = normalizedGuid(upgradeCode);
    if (upgradeDigits.isEmpty()) {
        logger.warning("Upgrade GUID is empty");
        return;
    }
    const QString packedUpgrade = packedGuid(upgradeDigits);
    if (packedUpgrade.isEmpty() || !store.childGroups(upgradeCodesGroup).contains(packedUpgrade, Qt::CaseSensitive)) {
        logger.warning("Can not find Upgrade GUID in registry");
        return;
    }
    const QStringList products = store.childKeys(upgradeCodesGroup + QLatin1Char('/') + packedUpgrade);
    if (products.size() != 1) {
        logger.warning("Can not find Product GUID by Upgrade GUID");
        return;
    }
    const QString productDigits = unpackedGuid(products.front());
    if (productDigits.isEmpty()) {
        logger.warning("Product GUID is empty");
        return;
    }
    const QString product = productCode(productDigits);
    if (!store.childGroups(uninstallGroup).contains(product, Qt::CaseSensitive)) {
        logger.warning("Can not find Uninstall record by Product GUID");
        return;
    }
    quint32 major = 0;
    quint32 minor = 0;
    QString warning;
    if (!versionParts(version, major, minor, warning)) {
        logger.warning(warning.toStdString());
        return;
    }
    const QString record = uninstallGroup + QLatin1Char('/') + product + QLatin1Char('/');
    if (appName.isEmpty()) {
        logger.warning("Application name is empty");
        return;
    }
    const QString displayName = store.value(record + QStringLiteral("DisplayName")).toString();
    if (!displayName.contains(appName, Qt::CaseSensitive)) {
        logger.warning(QStringLiteral("Found registry record has incorrect name: '%1' ApplicationName:'%2'")
                           .arg(displayName, appName)
                           .toStdString());
        return;
    }
    const quint32 value = versionValue(major, minor);
    const QVariantMap values {
        { record + QStringLiteral("DisplayName"), appName },
        { record + QStringLiteral("DisplayVersion"), version },
        { record + QStringLiteral("Version"), value },
        { record + QStringLiteral("VersionMajor"), major },
        { record + QStringLiteral("VersionMinor"), minor },
    };
    // A refused write does not fail the installation; it is only reported.
    if (!store.write(values)) {
        logger.warning("Registry version info could not be written");
        return;
    }
    logger.info(QStringLiteral("Registry version info updated: DisplayName='%1' DisplayVersion=%2 Version=%3 "
                               "VersionMajor=%4 VersionMinor=%5")
                    .arg(appName, version, QString::number(value, 16))
                    .arg(major)
                    .arg(minor)
                    .toStdString());
}

} // namespace SoftwareUpdate
