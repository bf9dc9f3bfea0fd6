/*
 * Finds, reads and writes the uninstall record that belongs to an upgrade code. A lookup goes from
 * the upgrade code to the one product code listed under it, and from there to the product's own
 * group; the reading and writing methods build on this path. Creating a record writes both ends of
 * it together, while refreshing and updating rewrite values in a record already found. The writers
 * report a refused write through the logger and return nothing, so a caller cannot tell from the
 * call whether the store changed.
 */
#include "softwareupdate/UninstallRecord.h"

#include "softwareupdate/Installer.h"

#include "base/Version.h"
#include "platform/UninstallRecordStore.h"

#include <QFileInfo>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>

namespace SoftwareUpdate {

namespace {

// Under this group each upgrade code has a group named by its packed digits, and the keys in that
// group are packed product codes. The groups under Uninstall are named by the product code in
// braces and dashes instead, so a lookup has to convert between the two forms.
const QString upgradeCodesGroup = QStringLiteral("Installer/UpgradeCodes");
const QString uninstallGroup = QStringLiteral("Uninstall");
const QString installLocationKey = QStringLiteral("InstallLocation");

} // namespace

// Upper case matters because the store's groups are compared case-sensitively. Neither length nor
// digits are checked here: packedGuid refuses a wrong length, and an empty input stays empty for
// findRecord to report.
QString UninstallRecord::normalizedGuid(const QString& guid)
{
    QString digits = guid;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return digits.toUpper();
}

// Reverses the characters inside each group while the groups keep their order: digits starting
// 12345678ABCD give 87654321DCBA. Anything but 32 characters gives an empty string, which
// findRecord takes for a malformed code.
QString UninstallRecord::packedGuid(const QString& digits)
{
    if (digits.size() != 32)
        return QString();
    // The sizes add up to 32, so the length check above keeps every slice full.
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

// Expects 32 bare digits, as normalizedGuid leaves them, and groups them 8-4-4-4-12.
QString UninstallRecord::productCode(const QString& digits)
{
    QString code = digits;
    // Goes from the back, so a dash already inserted does not shift the positions still to come.
    for (const int position : { 20, 16, 12, 8 })
        code.insert(position, QLatin1Char('-'));
    return QLatin1Char('{') + code + QLatin1Char('}');
}

// Reads just the first two parts: 5.2.1 gives major 5 and minor 2, and whatever follows is not
// looked at. Empty parts are skipped, so 5..2 reads the same. On failure the warning is set and
// the two numbers must not be used.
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

// Major goes into the top byte and minor into the next one, so 5.2 becomes 0x05020000. This holds
// for parts up to 255: a minor of 256 would carry into the major byte.
quint32 UninstallRecord::versionValue(quint32 major, quint32 minor)
{
    return (major << 24) + (minor << 16);
}

namespace {

// A record's name and version values, as a registration and an update write them.
QVariantMap versionValues(
    const QString& record, const QString& appName, const QString& version, quint32 major, quint32 minor)
{
    // The keys are full paths, so the map can go to the store as it is. InstallLocation is left to
    // the callers, since update writes it only when the folder differs.
    return {
        { record + QStringLiteral("DisplayName"), appName },
        { record + QStringLiteral("DisplayVersion"), version },
        { record + QStringLiteral("Version"), UninstallRecord::versionValue(major, minor) },
        { record + QStringLiteral("VersionMajor"), major },
        { record + QStringLiteral("VersionMinor"), minor },
    };
}

// The version's parts, as a registration writes them; false, with a warning,
// for a version the record cannot hold or the installer's check cannot read
// (which would keep every update out).
bool registrableVersion(const QString& version, quint32& major, quint32& minor, UninstallRecord::Logger& logger)
{
    QString warning;
    if (!UninstallRecord::versionParts(version, major, minor, warning)) {
        logger.warning(warning.toStdString());
        return false;
    }
    // versionParts has vouched for the first two parts alone; a version such as 5.2.x gets past it
    // and has to be judged here.
    if (!Base::Version::isReadable(version)) {
        logger.warning(QStringLiteral("Failed to extract the version from ").append(version).toStdString());
        return false;
    }
    return true;
}

} // namespace

// The record path is set only for Found and ends in a slash, so callers append a value's name
// directly. NotRegistered means a well-formed upgrade code without a group, the one result on
// which callers create a record. A chain that breaks further on is a Problem, so a half-present
// registration is not doubled by a new one. The warning is set for both.
UninstallRecord::Lookup UninstallRecord::findRecord(
    const Platform::UninstallRecordStore& store, const QString& upgradeCode, QString& record, QString& warning)
{
    const QString upgradeDigits = normalizedGuid(upgradeCode);
    if (upgradeDigits.isEmpty()) {
        warning = QStringLiteral("Upgrade GUID is empty");
        return Lookup::Problem;
    }
    const QString packedUpgrade = packedGuid(upgradeDigits);
    if (packedUpgrade.isEmpty() || !store.childGroups(upgradeCodesGroup).contains(packedUpgrade, Qt::CaseSensitive)) {
        warning = QStringLiteral("Can not find Upgrade GUID in registry");
        return packedUpgrade.isEmpty() ? Lookup::Problem : Lookup::NotRegistered;
    }
    const QStringList products = store.childKeys(upgradeCodesGroup + QLatin1Char('/') + packedUpgrade);
    // With several products under one upgrade code nothing tells which one is installed, so that
    // is refused just like none.
    if (products.size() != 1) {
        warning = QStringLiteral("Can not find Product GUID by Upgrade GUID");
        return Lookup::Problem;
    }
    const QString productDigits = unpackedGuid(products.front());
    if (productDigits.isEmpty()) {
        warning = QStringLiteral("Product GUID is empty");
        return Lookup::Problem;
    }
    const QString product = productCode(productDigits);
    if (!store.childGroups(uninstallGroup).contains(product, Qt::CaseSensitive)) {
        warning = QStringLiteral("Can not find Uninstall record by Product GUID");
        return Lookup::Problem;
    }
    record = uninstallGroup + QLatin1Char('/') + product + QLatin1Char('/');
    return Lookup::Found;
}

// The name only has to occur in DisplayName, so a record shown as "Name 5.2" still matches "Name".
// The empty name is turned away first because every string contains it.
bool UninstallRecord::isRecordOf(
    const Platform::UninstallRecordStore& store, const QString& record, const QString& appName, QString& warning)
{
    if (appName.isEmpty()) {
        warning = QStringLiteral("Application name is empty");
        return false;
    }
    const QString displayName = store.value(record + QStringLiteral("DisplayName")).toString();
    if (!displayName.contains(appName, Qt::CaseSensitive)) {
        warning = QStringLiteral("Found registry record has incorrect name: '%1' ApplicationName:'%2'")
                      .arg(displayName, appName);
        return false;
    }
    return true;
}

UninstallRecord::InstalledVersion UninstallRecord::installedVersion(
    const Platform::UninstallRecordStore& store, const QString& upgradeCode, const QString& appName)
{
    InstalledVersion installed;
    QString reason;
    // Comes before the lookup: an unreadable store shows no groups, which would pass for
    // NotRegistered and make registerInstallation create a record.
    if (!store.isReadable(&reason)) {
        installed.reason = QStringLiteral("the uninstall records cannot be read: ") + reason;
        return installed;
    }
    QString record;
    switch (findRecord(store, upgradeCode, record, installed.reason)) {
    case Lookup::NotRegistered:
        installed.state = InstalledVersion::NotRegistered;
        // findRecord leaves a warning here too, but a missing registration is a plain answer and
        // not a failure to explain.
        installed.reason.clear();
        return installed;
    case Lookup::Problem:
        return installed;
    case Lookup::Found:
        break;
    }
    if (!isRecordOf(store, record, appName, installed.reason))
        return installed;
    const QString version = store.value(record + QStringLiteral("DisplayVersion")).toString();
    // The installer compares it with Base::Version::isLess, which takes a part
    // it cannot read as 0: only a version it reads whole is known.
    quint32 major = 0;
    quint32 minor = 0;
    if (!versionParts(version, major, minor, installed.reason))
        return installed;
    if (!Base::Version::isReadable(version)) {
        installed.reason = QStringLiteral("Failed to extract the version from ") + version;
        return installed;
    }
    installed.state = InstalledVersion::Recorded;
    installed.version = version;
    installed.location = store.value(record + installLocationKey).toString();
    installed.reason.clear();
    return installed;
}

// Compares canonical paths, so a folder reached through a symbolic link equals its target. A path
// that does not exist has no canonical form, hence a record of a deleted folder matches nothing,
// not even the same text.
bool UninstallRecord::namesFolder(const QString& location, const QString& folder)
{
    if (location.isEmpty() || folder.isEmpty())
        return false;
    const QString recorded = QFileInfo(location).canonicalFilePath();
    return !recorded.isEmpty() && recorded == QFileInfo(folder).canonicalFilePath();
}

void UninstallRecord::create(Platform::UninstallRecordStore& store, const QString& upgradeCode, const QString& appName,
    const QString& version, const QString& folder, Logger& logger)
{
    quint32 major = 0;
    quint32 minor = 0;
    if (!registrableVersion(version, major, minor, logger))
        return;
    // A record without a name would be turned down by isRecordOf at each later lookup.
    if (appName.isEmpty()) {
        logger.warning("Application name is empty");
        return;
    }
    const QString upgradeDigits = normalizedGuid(upgradeCode);
    // The same product code for every writer: two registrations at once
    // give one product, not two that leave the record unknown.
    const QUuid upgrade(productCode(upgradeDigits));
    const QString productDigits
        = normalizedGuid(QUuid::createUuidV5(upgrade, QStringLiteral("product")).toString());
    const QString record = uninstallGroup + QLatin1Char('/') + productCode(productDigits) + QLatin1Char('/');
    QVariantMap values = versionValues(record, appName, version, major, minor);
    // The link from the upgrade code goes into the same map as the record, because findRecord
    // needs both. It reads the product from the name of this key, not from its value.
    values.insert(upgradeCodesGroup + QLatin1Char('/') + packedGuid(upgradeDigits) + QLatin1Char('/')
                + packedGuid(productDigits),
        QString());
    values.insert(record + installLocationKey, folder);
    if (!store.write(values)) {
        logger.warning("Uninstall record could not be written");
        return;
    }
    logger.info(QStringLiteral("Uninstall record created: DisplayName='%1' DisplayVersion=%2 InstallLocation=%3")
                    .arg(appName, version, folder)
                    .toStdString());
}

// With 5.2 recorded, registering 5.1 changes nothing, nor does 5.2 in the same folder; 5.2 in
// another folder or 5.3 in either rewrites the record.
void UninstallRecord::registerInstallation(Platform::UninstallRecordStore& store, const QString& upgradeCode,
    const QString& appName, const QString& version, const QString& folder, Logger& logger)
{
    const InstalledVersion installed = installedVersion(store, upgradeCode, appName);
    switch (installed.state) {
    case InstalledVersion::NotRegistered:
        create(store, upgradeCode, appName, version, folder, logger);
        return;
    // This also covers a record whose name belongs to another application, which must not be
    // overwritten.
    case InstalledVersion::Unknown:
        return;
    case InstalledVersion::Recorded:
        break;
    }
    // A record of another folder (a moved installation) or of an older
    // version would be read for this one; a newer version stays.
    if (Base::Version::isLess(version, installed.version)
        || (!Base::Version::isLess(installed.version, version) && namesFolder(installed.location, folder)))
        return;
    quint32 major = 0;
    quint32 minor = 0;
    if (!registrableVersion(version, major, minor, logger))
        return;
    QString warning;
    QString record;
    // Looked up again because installedVersion gives out the values but not the record's path,
    // which the write needs.
    if (findRecord(store, upgradeCode, record, warning) != Lookup::Found) {
        logger.warning(warning.toStdString());
        return;
    }
    QVariantMap values = versionValues(record, appName, version, major, minor);
    values.insert(record + installLocationKey, folder);
    if (!store.write(values)) {
        logger.warning("Uninstall record could not be written");
        return;
    }
    logger.info(QStringLiteral("Uninstall record refreshed: DisplayName='%1' DisplayVersion=%2 InstallLocation=%3")
                    .arg(appName, version, folder)
                    .toStdString());
}

// Unlike registerInstallation this does not compare versions: the given one replaces the recorded
// one even when it is lower.
void UninstallRecord::update(Platform::UninstallRecordStore& store, const QString& upgradeCode, const QString& appName,
    const QString& version, const QString& folder, Logger& logger)
{
    // Records that cannot be read show nothing under any code.
    QString reason;
    if (!store.isReadable(&reason)) {
        logger.warning(QStringLiteral("the uninstall records cannot be read: ").append(reason).toStdString());
        return;
    }
    QString record;
    QString warning;
    switch (findRecord(store, upgradeCode, record, warning)) {
    case Lookup::Found:
        break;
    case Lookup::NotRegistered:
        create(store, upgradeCode, appName, version, folder, logger);
        return;
    case Lookup::Problem:
        logger.warning(warning.toStdString());
        return;
    }
    quint32 major = 0;
    quint32 minor = 0;
    if (!versionParts(version, major, minor, warning)) {
        logger.warning(warning.toStdString());
        return;
    }
    // Checked before any value is built, so a record with a foreign name keeps its version and
    // location.
    if (!isRecordOf(store, record, appName, warning)) {
        logger.warning(warning.toStdString());
        return;
    }
    QVariantMap values = versionValues(record, appName, version, major, minor);
    // The record then tells the next update what its folder holds.
    if (!namesFolder(store.value(record + installLocationKey).toString(), folder))
        values.insert(record + installLocationKey, folder);
    // A refused write does not fail the installation; it is only reported.
    if (!store.write(values)) {
        logger.warning("Registry version info could not be written");
        return;
    }
    // Version is logged in hexadecimal, where the parts stay visible: 5.2 shows as 5020000.
    logger.info(QStringLiteral("Registry version info updated: DisplayName='%1' DisplayVersion=%2 Version=%3 "
                               "VersionMajor=%4 VersionMinor=%5")
                    .arg(appName, version, QString::number(versionValue(major, minor), 16))
                    .arg(major)
                    .arg(minor)
                    .toStdString());
}

} // namespace SoftwareUpdate
