/*
 * Turns the login entry on and off through the platform's entry object, under the application's
 * name, and recognises a start made by that entry from the argument written into it. The entry's
 * state is asked for anew each time and not cached; only the process arguments are kept.
 */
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

// The whole argument must match: "--AutoStart" counts, "--autostart=1" does not.
bool AutoStart::autoStarted() const
{
    // Taken once and kept for the rest of the process.
    static const QStringList arguments = QCoreApplication::arguments();
    return arguments.contains(autostartArgument, Qt::CaseInsensitive);
}

bool AutoStart::enabled() const
{
    const QString name = QCoreApplication::applicationName();
    // Off and Unknown both read as false here; setEnabled() tells them apart.
    return ::Platform::PlatformServices::autoStartEntry().state(name) == ::Platform::AutoStartEntry::State::On;
}

void AutoStart::setEnabled(bool on)
{
    using State = ::Platform::AutoStartEntry::State;
    ::Platform::AutoStartEntry& entry = ::Platform::PlatformServices::autoStartEntry();
    const QString name = QCoreApplication::applicationName();
    // Read before anything is written, to choose the error text and to detect a change at the end.
    const State old = entry.state(name);

    // An entry that names another file would read On and start nothing.
    const QString program = QDir::toNativeSeparators(::Platform::ProgramLocation::filePath());
    const QStringList arguments{autostartArgument};
    const bool programKnown = !on || !program.isEmpty();
    // An unknown program passes as startable, so that the message below names the missing path as
    // the cause. Turning off needs neither check.
    const bool startable = !on || !programKnown || entry.canStart(program, arguments);
    bool done = false;
    if (on && programKnown && startable)
        done = entry.write(name, program, arguments);
    else if (!on)
        done = old == State::Off || entry.remove(name);

    // Reading the state back means success takes both a call that worked and an entry that now
    // shows the wanted state.
    const State now = entry.state(name);
    if (!done || now != (on ? State::On : State::Off)) {
        QString why = QStringLiteral("the entry could not be changed");
        if (!programKnown)
            why = QStringLiteral("the program's file is not known");
        else if (!startable)
            why = QStringLiteral("the login session cannot start a program from \"%1\"").arg(program);
        else if (old == State::Unknown && !done)
            why = QStringLiteral("the entry cannot be read and is left as it is");
        Log().error(logContext,
            QStringLiteral("Autostart not turned %1: %2").arg(on ? QStringLiteral("on") : QStringLiteral("off"), why));
    }
    // Only a move into or out of On is announced: Off to On is, Unknown to Off is not, since
    // enabled() stays false.
    if ((now == State::On) != (old == State::On)) {
        if (AutoStart* object = instance())
            emit object->autoStartEnabledChanged();
    }
}

} // namespace Base
