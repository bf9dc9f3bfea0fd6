/*
 * Hands values back unchanged in both directions, so a subclass overrides only the direction it
 * wants to transform.
 */
#include "base/PropertyValueConverter.h"

namespace Base {

PropertyValueConverter::PropertyValueConverter(QObject* parent) : QObject(parent)
{
}

QVariant PropertyValueConverter::convert(QObject*, const QString&, const QVariant& value)
{
    return value;
}

QVariant PropertyValueConverter::convertBack(QObject*, const QString&, const QVariant& value)
{
    return value;
}

} // namespace Base
