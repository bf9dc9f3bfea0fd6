#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

// The per-user entry that starts a program when the user logs in.
class AutoStartEntry {
public:
    // Whether the session starts the entry at the next login; Unknown when
    // the entry is there but cannot be read.
    enum class State { Off, On, Unknown };

    virtual ~AutoStartEntry() = default;

    virtual State state(const QString& name) const = 0;
    // Whether an entry can be written that the session starts as program
    // with arguments.
    virtual bool canStart(const QString& program, const QStringList& arguments) const = 0;
    // Creates or replaces the user's entry so that it runs program with
    // arguments; false, with nothing written, when no such entry can be
    // written or the user's entry is there and cannot be read.
    virtual bool write(const QString& name, const QString& program, const QStringList& arguments) = 0;
    // Turns the entry off for the user; false when it could not be, or when
    // the user's entry is there and cannot be read (it is left as it is).
    virtual bool remove(const QString& name) = 0;
};

} // namespace Platform
