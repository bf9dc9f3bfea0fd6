#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

// The per-user entry that starts a program when the user logs in.
class AutoStartEntry {
public:
    virtual ~AutoStartEntry() = default;

    // Whether an entry named name exists.
    virtual bool contains(const QString& name) const = 0;
    // Creates or replaces the entry so that it runs program with arguments.
    virtual bool write(const QString& name, const QString& program, const QStringList& arguments) = 0;
    // Removes the entry; true when none is left.
    virtual bool remove(const QString& name) = 0;
};

} // namespace Platform
