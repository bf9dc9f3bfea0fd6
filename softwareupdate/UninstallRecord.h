#pragma once

#include "softwareupdate/SoftwareUpdateChannel.h"

#include "base/Logger.h"

#include <QString>

namespace Platform {
class UninstallRecordStore;
}

namespace SoftwareUpdate {

class Installer;

// The product's uninstall record as the Windows Installer keeps it: the
// product code found through the upgrade code, and the version values the
// installer refreshes after an update.
class UninstallRecord {
public:
    using Logger = Base::Logger<SoftwareUpdateChannel, Installer>;

    // Without "-", "{" and "}", upper-case.
    static QString normalizedGuid(const QString& guid);
    // The compressed form: the 32 digits in groups of 8, 4, 4, 2, 2, 2, 2, 2,
    // 2, 2, 2, each reversed; empty unless there are exactly 32 characters.
    // Reversing the same groups again restores the digits.
    static QString packedGuid(const QString& digits);
    static QString unpackedGuid(const QString& packed) { return packedGuid(packed); }
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" from the 32 digits.
    static QString productCode(const QString& digits);
    // Major and minor of a version text; false with the warning text when
    // there are fewer than two parts or they are not numbers.
    static bool versionParts(const QString& version, quint32& major, quint32& minor, QString& warning);
    // Major in the top byte, minor in the next, the low 16 bits zero.
    static quint32 versionValue(quint32 major, quint32 minor);

    // The version the record holds for the installed product, as the
    // refresh finds the record. Unknown (with the reason) whenever the
    // records cannot be read, the record cannot be told, or its
    // "DisplayVersion" is not one of two to four parts that
    // Base::Version::isLess reads whole (Base::Version::isReadable);
    // NotRegistered only when the records can be read and hold nothing under
    // the upgrade code. A recorded version comes with the record's
    // "InstallLocation".
    struct InstalledVersion {
        enum State { Unknown, NotRegistered, Recorded };
        State state = Unknown;
        QString version;
        QString location;
        QString reason;
    };
    static InstalledVersion installedVersion(
        const Platform::UninstallRecordStore& store, const QString& upgradeCode, const QString& appName);

    // Whether a record's "InstallLocation" is the folder, both resolved as
    // the installer's copy resolves its destination; false when either does
    // not resolve.
    static bool namesFolder(const QString& location, const QString& folder);

    // Registers the installation as its installer would have: under the
    // upgrade code one product, whose record holds the name, the version
    // values and the folder ("InstallLocation"). Where the records can be
    // read and nothing is registered under the upgrade code, or the record
    // names another folder or an older version; a record of a newer version,
    // or one that cannot be told, is left as it is.
    static void registerInstallation(Platform::UninstallRecordStore& store, const QString& upgradeCode,
        const QString& appName, const QString& version, const QString& folder, Logger& logger);

    // Refreshes the name and the version values of the product registered
    // under the upgrade code, and its "InstallLocation" when that names
    // another folder; with nothing registered under it, registers the
    // installation in the folder. Every problem is a warning that ends the
    // update; nothing fails.
    static void update(Platform::UninstallRecordStore& store, const QString& upgradeCode, const QString& appName,
        const QString& version, const QString& folder, Logger& logger);

private:
    enum class Lookup { Found, NotRegistered, Problem };
    // The product's record key ("Uninstall/<product code>/"), or the warning.
    static Lookup findRecord(
        const Platform::UninstallRecordStore& store, const QString& upgradeCode, QString& record, QString& warning);
    // Writes the registration of registerInstallation; the store must be
    // readable and hold nothing under the upgrade code.
    static void create(Platform::UninstallRecordStore& store, const QString& upgradeCode, const QString& appName,
        const QString& version, const QString& folder, Logger& logger);
    // False with the warning unless the record names the application.
    static bool isRecordOf(
        const Platform::UninstallRecordStore& store, const QString& record, const QString& appName, QString& warning);
};

} // namespace SoftwareUpdate
