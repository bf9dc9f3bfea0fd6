/*
 * Merges by inserting into a by-value copy, leaving the caller's map unchanged.
 */
#include "base/MergeVariantMaps.h"

namespace Base {

QVariantMap mergeVariantMaps(QVariantMap first, const QVariantMap& second)
{
    for (auto it = second.cbegin(); it != second.cend(); ++it)
        first.insert(it.key(), it.value());
    return first;
}

} // namespace Base
