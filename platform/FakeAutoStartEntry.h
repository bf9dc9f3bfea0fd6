#pragma once

#include "platform/AutoStartEntry.h"

#include <QMap>

namespace Platform {

// Keeps entries in memory, for tests.
class FakeAutoStartEntry : public AutoStartEntry {
public:
    struct Entry {
        QString program;
        QStringList arguments;
    };

    bool contains(const QString& name) const override { return entries.contains(name); }
    bool write(const QString& name, const QString& program, const QStringList& arguments) override
    {
        ++writes;
        entries.insert(name, Entry{program, arguments});
        return true;
    }
    bool remove(const QString& name) override
    {
        entries.remove(name);
        return true;
    }

    QMap<QString, Entry> entries;
    int writes = 0;
};

} // namespace Platform
