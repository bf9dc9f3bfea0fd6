/*
 * Emits the generic change signal on behalf of subclasses; old and new value are not compared, so
 * a call with equal values is announced too.
 */
#include "base/NotifyObject.h"

#include "base/MetaTypes.h"

namespace Base {

namespace {
const int metaTypesInstalled = addMetaTypesPreRoutine(0);
}

NotifyObject::NotifyObject(QObject* parent) : QObject(parent)
{
}

void NotifyObject::notifyPropertyChanged(const QString& propertyName, const QVariant& oldValue,
                                         const QVariant& newValue)
{
    emit propertyChanged(PropertyChangedSignalArgs(this, propertyName, oldValue, newValue));
}

} // namespace Base
