#pragma once

#include <QObject>

namespace Base {

// Base of the framework's process-wide QObject services. Each service T
// defines instance() (created on first use through MakeSharedHelper<T>) and
// destroyInstance() (a post-routine that deletes the object; instance() then
// returns null) in its own source file.
template <class T>
class SafeSingleton : public QObject {
public:
    using QObject::QObject;
    ~SafeSingleton() override = default;

    static T* instance();
    static void destroyInstance();
};

// The same for services constructed with arguments.
template <class T>
class SafeSingletonWithArgs : public QObject {
public:
    using QObject::QObject;
    ~SafeSingletonWithArgs() override = default;

    static T* instance();
    static void destroyInstance();
};

} // namespace Base
