#pragma once

#include "base/PropertyValueConverter.h"

namespace Mvvm::Qml {

// Turns a file or resource name into an icon; "qrc:/" names are read as ":/".
class FilenameToIconConverter : public Base::PropertyValueConverter {
public:
    explicit FilenameToIconConverter(QObject* parent = nullptr);

    QVariant convert(QObject* object, const QString& propertyName, const QVariant& value) override;
};

} // namespace Mvvm::Qml
