/*
 * Keeps a property's name, old value and new value beside the base class's sender, as a copyable
 * record that fits in a QVariant.
 */
#pragma once

#include "base/SignalArgs.h"

#include <QString>
#include <QVariant>

namespace Base {

// One property change announced by a Base::NotifyObject.
class PropertyChangedSignalArgs : public SignalArgs {
public:
    // Needed by the metatype declaration; gives a null sender and invalid values.
    PropertyChangedSignalArgs() = default;
    PropertyChangedSignalArgs(QObject* sender, const QString& propertyName, const QVariant& oldValue,
                              const QVariant& newValue);

    QString propertyName() const;
    QVariant oldValue() const;
    QVariant newValue() const;

private:
    QString m_propertyName;
    QVariant m_oldValue;
    QVariant m_newValue;
};

} // namespace Base

Q_DECLARE_METATYPE(Base::PropertyChangedSignalArgs)
