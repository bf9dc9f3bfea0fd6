#pragma once

#include <QString>

namespace AppUtils {

// The application's identity, filled once by the entry point and copied by
// the initializer chain. A plain value.
struct ApplicationInfo {
    QString organization;   // the Qt organisation name, root of settings and data folders
    QString displayName;    // the Qt application name
    QString version;        // the Qt application version
    QString productId;      // the update manager's id, the agreement's product
    QString shortName;      // the message centre's and the advertisement feed's identifier
    QString camelCaseId;    // the translator's catalogue prefix
    QString urlSource;      // the source word of the URL parameters
    QString instanceKey;    // the single-instance key
    QString versionSuffix;  // appended to the version reported to analytics
    QString windowIcon;     // the window icon's resource path
    int agreementVersion = 0;
    QString upgradeCode;    // the installer's GUID, lower-case, without braces
};

} // namespace AppUtils
