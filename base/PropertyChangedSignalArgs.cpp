/*
 * Packs one property change into a record: the sender goes to the base class, while the name and
 * both values are copied in and read back by copy.
 */
#include "base/PropertyChangedSignalArgs.h"

#include "base/MetaTypes.h"

namespace Base {

namespace {
// Initialising this constant makes the call during static initialisation.
const int metaTypesInstalled = addMetaTypesPreRoutine(0);
}

PropertyChangedSignalArgs::PropertyChangedSignalArgs(QObject* sender, const QString& propertyName,
                                                     const QVariant& oldValue, const QVariant& newValue)
    : SignalArgs(sender), m_propertyName(propertyName), m_oldValue(oldValue), m_newValue(newValue)
{
}

QString PropertyChangedSignalArgs::propertyName() const
{
    return m_propertyName;
}

QVariant PropertyChangedSignalArgs::oldValue() const
{
    return m_oldValue;
}

QVariant PropertyChangedSignalArgs::newValue() const
{
    return m_newValue;
}

} // namespace Base
