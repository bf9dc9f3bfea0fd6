#pragma once

#include "lumora/MakeSharedHelper.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <utility>

namespace Base {

// Base of the framework's process-wide QObject services; it adds no data and
// no behaviour to QObject. For each service T, instance() returns the one
// object (created on first use through MakeSharedHelper<T>, without a parent)
// or null once it has been deleted, and destroyInstance() is the Qt
// post-routine that deletes it. A service either defines the two in its own
// source file or includes "base/SafeSingletonImpl.h" there and instantiates
// them with `template class Base::SafeSingleton<T>;`.
template <class T>
class SafeSingleton : public QObject {
public:
    using QObject::QObject;
    ~SafeSingleton() override = default;

    static T* instance();
    static void destroyInstance();
};

// The same for services constructed with arguments: create() makes the
// instance (through MakeSharedHelper<T>) unless a live one exists, and
// registers the post-routine that deletes it; any unit may call it.
// instance() and destroyInstance() are defined in "base/SafeSingletonImpl.h".
template <class T>
class SafeSingletonWithArgs : public QObject {
public:
    using QObject::QObject;
    ~SafeSingletonWithArgs() override = default;

    template <class... Args>
    static T* create(Args&&... args);
    static T* instance();
    static void destroyInstance();
};

namespace detail {

// Reads null once the object is destroyed, by whatever means.
template <class T>
QPointer<T>& safeSingletonWithArgsPointer()
{
    static QPointer<T> pointer;
    return pointer;
}

} // namespace detail

// Creation and deletion happen on the Qt main thread.
template <class T>
template <class... Args>
T* SafeSingletonWithArgs<T>::create(Args&&... args)
{
    QPointer<T>& pointer = detail::safeSingletonWithArgsPointer<T>();
    if (pointer)
        return pointer.data();
    pointer = new MakeSharedHelper<T>(std::forward<Args>(args)...);
    qAddPostRoutine(&SafeSingletonWithArgs<T>::destroyInstance);
    return pointer.data();
}

} // namespace Base
