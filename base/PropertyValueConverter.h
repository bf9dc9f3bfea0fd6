#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace Base {

// Transforms values on their way through a Base::PropertyBinding. This base
// passes them unchanged; an invalid result vetoes the write.
class PropertyValueConverter : public QObject {
public:
    explicit PropertyValueConverter(QObject* parent = nullptr);

    // A source value to be written to object's property propertyName (the target's).
    virtual QVariant convert(QObject* object, const QString& propertyName, const QVariant& value);
    // A target value to be written to object's property propertyName (the source's).
    virtual QVariant convertBack(QObject* object, const QString& propertyName, const QVariant& value);
};

} // namespace Base
