#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace SoftwareUpdate {

// An update offered by the appcast.
class Patch {
    Q_GADGET
    Q_PROPERTY(QString version MEMBER version)
public:
    QString version;
};

} // namespace SoftwareUpdate

Q_DECLARE_METATYPE(SoftwareUpdate::Patch)
