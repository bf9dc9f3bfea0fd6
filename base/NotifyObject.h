#pragma once

#include "base/PropertyChangedSignalArgs.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Base {

// Base of objects that announce property changes through one generic signal
// naming the property and both values.
class NotifyObject : public QObject {
    Q_OBJECT

public:
    explicit NotifyObject(QObject* parent = nullptr);

signals:
    void propertyChanged(Base::PropertyChangedSignalArgs args);
    void updateRequested();

protected:
    void notifyPropertyChanged(const QString& propertyName, const QVariant& oldValue, const QVariant& newValue);
};

} // namespace Base
