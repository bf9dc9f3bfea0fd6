#pragma once

// The generic accessor and post-routine of Base::SafeSingleton<T>. Include
// this in the one source file of a service and instantiate it there:
//     template class Base::SafeSingleton<Service>;

#include "base/SafeSingleton.h"

#include "lumora/MakeSharedHelper.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace Base {

namespace detail {

// The one-time creation runs under the thread-safe initialization of the
// function-local static; the static itself is destroyed at process exit.
template <class T>
QPointer<T>& safeSingletonPointer()
{
    static QPointer<T> pointer = [] {
        T* object = new MakeSharedHelper<T>();
        qAddPostRoutine(&SafeSingleton<T>::destroyInstance);
        return QPointer<T>(object);
    }();
    return pointer;
}

} // namespace detail

template <class T>
T* SafeSingleton<T>::instance()
{
    return detail::safeSingletonPointer<T>().data();
}

template <class T>
void SafeSingleton<T>::destroyInstance()
{
    QPointer<T>& pointer = detail::safeSingletonPointer<T>();
    if (T* object = pointer.data())
        delete object;
}

template <class T>
T* SafeSingletonWithArgs<T>::instance()
{
    return detail::safeSingletonWithArgsPointer<T>().data();
}

template <class T>
void SafeSingletonWithArgs<T>::destroyInstance()
{
    if (T* object = detail::safeSingletonWithArgsPointer<T>().data())
        delete object;
}

} // namespace Base
