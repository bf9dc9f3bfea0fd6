/*
 * Builds an entry from its texts and value; secondText and the flags keep their defaults.
 */
#include "gui/ComboBoxItemData.h"

namespace Gui {

ComboBoxItemData::ComboBoxItemData(const QString& label, const QVariant& value, const QString& description)
    : label(label), value(value), description(description)
{
}

} // namespace Gui
