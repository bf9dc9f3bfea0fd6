#pragma once

#include <QMetaType>
#include <QString>

namespace Gui {

// What the about view shows: the application's name and version (with the
// stage), the current year and the company.
class About {
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString years READ years CONSTANT)
    Q_PROPERTY(QString company READ company CONSTANT)
    Q_PROPERTY(QString stage READ stage CONSTANT)

public:
    QString name() const;
    // The application version, then one space and the stage when there is one.
    QString version() const;
    QString years() const;
    // The organisation name of the application when no company is set.
    QString company() const;
    QString stage() const;

    QString companyName;
    QString stageName;
};

} // namespace Gui

Q_DECLARE_METATYPE(Gui::About)
