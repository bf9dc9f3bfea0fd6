/*
 * Wraps a command line parser that knows just three options: the constructor parses once, and the
 * accessors query the stored result.
 */
#include "softwareupdate/Parameters.h"

namespace SoftwareUpdate {

namespace {

const QString installOption = QStringLiteral("suinstall");
const QString noLaunchOption = QStringLiteral("sunolaunch");
const QString updatedOption = QStringLiteral("suupdated");

} // namespace

Parameters::Parameters(const QStringList& arguments)
{
    // The third argument names a value, so each option takes one: "--suinstall /opt/app" makes
    // installDirectory() return "/opt/app". Parsing goes on past unknown options, so the result of
    // parse() can be ignored.
    for (const QString& name : {installOption, noLaunchOption, updatedOption})
        parser_.addOption(QCommandLineOption(name, QString(), name));
    // The application's own options are unknown here and must not matter.
    (void)parser_.parse(arguments);
}

bool Parameters::isInstall() const
{
    return parser_.isSet(installOption);
}

QString Parameters::installDirectory() const
{
    return parser_.isSet(installOption) ? parser_.value(installOption) : QString();
}

bool Parameters::isNoLaunch() const
{
    return parser_.isSet(noLaunchOption);
}

bool Parameters::isUpdated() const
{
    return parser_.isSet(updatedOption);
}

} // namespace SoftwareUpdate
