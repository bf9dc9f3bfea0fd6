#pragma once

#include <QMetaType>
#include <QQuickImageProvider>

// View models offer their images through properties of this type.
Q_DECLARE_METATYPE(QQuickImageProvider*)
