#pragma once

#include "base/SafeSingleton.h"

#include "lumora/MakeSharedHelper.h"

#include <QCoreApplication>
#include <QPointer>

// The storage behind SafeSingleton<T>::instance() and destroyInstance(),
// shared by the services' source files.
namespace Base::SafeSingletonAccessor {

// Created on the first call (thread-safe static initialisation) without a
// parent; the post-routine deletes it when the application object goes.
template <class T>
QPointer<T>& pointer()
{
    static QPointer<T> object = [] {
        QPointer<T> created(new MakeSharedHelper<T>());
        qAddPostRoutine(&SafeSingleton<T>::destroyInstance);
        return created;
    }();
    return object;
}

template <class T>
T* instance()
{
    return pointer<T>().data();
}

template <class T>
void destroy()
{
    // The guarded pointer turns null, so instance() answers null afterwards.
    delete pointer<T>().data();
}

} // namespace Base::SafeSingletonAccessor
