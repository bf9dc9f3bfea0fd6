/*
 * Builds a copy of the process environment without the data folders that would be misread. Both
 * current() and applyTo() go through forOpener(), so a lookup and a started process get the same
 * folders. Nothing is cached: each call reads the system environment again.
 */
#include "platform/XdgOpenEnvironment.h"

#include "lumora/Log.h"

#include <QProcess>

#include <string>

namespace Platform {

bool XdgOpenEnvironment::misread(const QString& folder)
{
    // An empty folder gives false, so forOpener() drops empty entries itself.
    for (const QChar c : folder) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('*')
            || c == QLatin1Char('?') || c == QLatin1Char('['))
            return true;
    }
    return false;
}

QProcessEnvironment XdgOpenEnvironment::forOpener(const QProcessEnvironment& environment, QStringList& leftOut)
{
    QProcessEnvironment result = environment;
    const QString dataHome = QStringLiteral("XDG_DATA_HOME");
    if (environment.contains(dataHome) && misread(environment.value(dataHome))) {
        leftOut << dataHome + QLatin1String(": ") + environment.value(dataHome);
        result.remove(dataHome);
    }
    const QString dataDirs = QStringLiteral("XDG_DATA_DIRS");
    // Any removal of XDG_DATA_HOME is already in result here.
    if (!environment.contains(dataDirs))
        return result;
    QStringList kept;
    bool changed = false;
    for (const QString& entry : environment.value(dataDirs).split(QLatin1Char(':'))) {
        if (misread(entry)) {
            leftOut << dataDirs + QLatin1String(": ") + entry;
            changed = true;
        } else if (!entry.isEmpty()) {
            kept << entry;
        }
    }
    // An unchanged list keeps its exact text, empty entries included; a changed one is rebuilt, so
    // "/a:/b c::/d" becomes "/a:/d".
    if (!changed)
        return result;
    if (kept.isEmpty())
        result.remove(dataDirs);
    else
        result.insert(dataDirs, kept.join(QLatin1Char(':')));
    return result;
}

QProcessEnvironment XdgOpenEnvironment::current()
{
    QStringList leftOut;
    return forOpener(QProcessEnvironment::systemEnvironment(), leftOut);
}

void XdgOpenEnvironment::applyTo(QProcess& process, const char* where)
{
    QStringList leftOut;
    const QProcessEnvironment environment = forOpener(QProcessEnvironment::systemEnvironment(), leftOut);
    if (leftOut.isEmpty())
        return;
    // Takes effect only if set before process starts; with nothing left out, process keeps the
    // environment it had.
    process.setProcessEnvironment(environment);
    for (const QString& entry : leftOut)
        lumora::log::info(where,
            "Left out of the opener's environment, which would read it as other folders: " + entry.toStdString());
}

} // namespace Platform
