#include "base/AutoStart.h"

#include "base/Log.h"
#include "base/SafeSingletonImpl.h"

#include "platform/AutoStartEntry.h"
#include "platform/PlatformServices.h"
#include "platform/ProgramLocation.h"

#include <QCoreApplication>
#include <QDir>

namespace Base {
namespace {

const QString autostartArgument = QStringLiteral("--autostart");
const QString logContext = QStringLiteral("AutoStart");

} // namespace

template class SafeSingleton<AutoStart>;

AutoStart::AutoStart() = default;

bool AutoStart::available() const
{
    return true;
}

bool AutoStart::autoStarted() const
{
    // Taken once and kept for the rest of the process.
    static const QStringList arguments = QCoreApplication::arguments();
    return arguments.contains(autostartArgument, Qt::CaseInsensitive);
}

bool AutoStart::enabled() const
{
    const QString name = QCoreApplication::applicationName();
    return ::Platform::PlatformServices::autoStartEntry().state(name) == ::Platform::AutoStartEntry::State::On;
}

void AutoStart::setEnabled(bool on)
{
    using State = ::Platform::AutoStartEntry::State;
    ::Platform::AutoStartEntry& entry = ::Platform::PlatformServices::autoStartEntry();
    const QString name = QCoreApplication::applicationName();
    const State old = entry.state(name);

    // An entry that names another file would read On and start nothing.
    const QString program = ::Platform::ProgramLocation::filePath();
    const bool programKnown = !on || !program.isEmpty();
    bool done = true;
    if (on && programKnown)
        done = entry.write(name, QDir::toNativeSeparators(program), {autostartArgument});
    else if (!on && old != State::Off)
        done = entry.remove(name);

    const State now = entry.state(name);
    if (now != (on ? State::On : State::Off)) {
        QString why = QStringLiteral("the entry could not be changed");
        if (!programKnown)
            why = QStringLiteral("the program's file is not known");
        else if (old == State::Unknown && !done)
            why = QStringLiteral("the entry cannot be read and is left as it is");
        Log().error(logContext,
            QStringLiteral("Autostart not turned %1: %2").arg(on ? QStringLiteral("on") : QStringLiteral("off"), why));
    }
    if ((now == State::On) != (old == State::On)) {
        if (AutoStart* object = instance())
            emit object->autoStartEnabledChanged();
    }
}

} // namespace Base
