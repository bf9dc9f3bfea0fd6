#pragma once

#include <QString>

namespace Notification {

// Text from a feed made fit for a rich-text label: everything is escaped,
// then only a few simple tags without attributes (b, i, u, em, strong, p and
// br in its three spellings, any letter case) become markup again. Images,
// links and styles stay visible text.
QString safeRichText(const QString& text);

} // namespace Notification
