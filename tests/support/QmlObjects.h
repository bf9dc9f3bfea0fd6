#pragma once

#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

namespace lumora::test {

// Creates the document's root object, owned by the engine; a document that fails to load ends the run.
inline QObject* createQmlObject(QQmlEngine* engine, const QUrl& url)
{
    QQmlComponent component(engine, url);
    QObject* object = component.create();
    if (!object)
        qFatal("%s: %s", qPrintable(url.toString()), qPrintable(component.errorString()));
    object->setParent(engine);
    return object;
}

} // namespace lumora::test
