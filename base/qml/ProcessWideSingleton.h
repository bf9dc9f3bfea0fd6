#pragma once

#include <QQmlEngine>

namespace Base::Qml {

// QML singleton provider for a process-wide object reached through
// T::instance(): the engines read it but never own or delete it.
template <class T>
QObject* processWideSingleton(QQmlEngine*, QJSEngine*)
{
    T* object = T::instance();
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

} // namespace Base::Qml
