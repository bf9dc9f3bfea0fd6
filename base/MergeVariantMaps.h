#pragma once

#include <QVariantMap>

namespace Base {

// first with every entry of second put in (added or overwritten).
QVariantMap mergeVariantMaps(QVariantMap first, const QVariantMap& second);

} // namespace Base
