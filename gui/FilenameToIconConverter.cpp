/*
 * Reads the value as text and builds a QIcon from it, ignoring the object and property name.
 */
#include "gui/FilenameToIconConverter.h"

#include <QIcon>

namespace Mvvm::Qml {

FilenameToIconConverter::FilenameToIconConverter(QObject* parent)
    : Base::PropertyValueConverter(parent)
{
}

QVariant FilenameToIconConverter::convert(QObject* /*object*/, const QString& /*propertyName*/, const QVariant& value)
{
    QString path = value.toString();
    // QIcon takes file paths, where resources start with ":/", not URLs.
    path.replace(QStringLiteral("qrc:/"), QStringLiteral(":/"));
    return QVariant::fromValue(QIcon(path));
}

} // namespace Mvvm::Qml
