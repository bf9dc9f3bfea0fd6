/*
 * Supplies the about view's texts from QCoreApplication's data and the two public fields, worked
 * out anew on each call.
 */
#include "gui/About.h"

#include <QCoreApplication>
#include <QDate>

namespace Gui {

QString About::name() const
{
    return QCoreApplication::applicationName();
}

QString About::version() const
{
    const QString version = QCoreApplication::applicationVersion();
    return stageName.isEmpty() ? version : version + QLatin1Char(' ') + stageName;
}

QString About::years() const
{
    // The one current year, with no range from an earlier year.
    return QString::number(QDate::currentDate().year());
}

QString About::company() const
{
    return companyName.isEmpty() ? QCoreApplication::organizationName() : companyName;
}

QString About::stage() const
{
    return stageName;
}

} // namespace Gui
