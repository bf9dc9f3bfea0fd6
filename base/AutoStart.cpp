#include "base/AutoStart.h"

#include "base/SafeSingletonImpl.h"

#include "platform/AutoStartEntry.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDir>

namespace Base {
namespace {

const QString autostartArgument = QStringLiteral("--autostart");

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
    return ::Platform::PlatformServices::autoStartEntry().contains(QCoreApplication::applicationName());
}

void AutoStart::setEnabled(bool on)
{
    ::Platform::AutoStartEntry& entry = ::Platform::PlatformServices::autoStartEntry();
    const QString name = QCoreApplication::applicationName();
    const bool old = entry.contains(name);

    if (on)
        entry.write(name, QDir::toNativeSeparators(QCoreApplication::applicationFilePath()), {autostartArgument});
    else if (old)
        entry.remove(name);

    if (entry.contains(name) != old) {
        if (AutoStart* object = instance())
            emit object->autoStartEnabledChanged();
    }
}

} // namespace Base
