#pragma once

#include "platform/AutoStartEntry.h"

#include <QMap>
#include <QSet>

namespace Platform {

// Keeps entries in memory, for tests; a name in unreadable reads as Unknown
// and is neither written nor removed; a program in unstartable is not written.
class FakeAutoStartEntry : public AutoStartEntry {
public:
    struct Entry {
        QString program;
        QStringList arguments;
    };

    State state(const QString& name) const override
    {
        if (unreadable.contains(name))
            return State::Unknown;
        return entries.contains(name) ? State::On : State::Off;
    }
    bool canStart(const QString& program, const QStringList&) const override { return !unstartable.contains(program); }
    bool write(const QString& name, const QString& program, const QStringList& arguments) override
    {
        if (unreadable.contains(name) || unstartable.contains(program))
            return false;
        ++writes;
        entries.insert(name, Entry{program, arguments});
        return true;
    }
    bool remove(const QString& name) override
    {
        if (unreadable.contains(name))
            return false;
        entries.remove(name);
        return true;
    }

    QMap<QString, Entry> entries;
    QSet<QString> unreadable;
    QSet<QString> unstartable;
    int writes = 0;
};

} // namespace Platform
