#pragma once

#include <QString>

namespace Notification {

// Text from a feed made fit for a rich-text label: everything is escaped,
// then only a few simple tags without attributes (b, i, u, em, strong, p and
// br in its three spellings, any letter case) become markup again. Images,
// links and styles stay visible text.
QString safeRichText(const QString& text);

// Rich text cut to at most maxLength characters and an ellipsis, never inside
// a tag, an entity or a surrogate pair; shorter text is returned as it is.
QString elidedRichText(const QString& richText, int maxLength);

// What a rich text reads as: tags dropped (br, p and li end a line), the
// character entities amp, lt, gt, quot, apos and nbsp and numeric references
// decoded; other entities stay as they are.
QString richTextAsPlainText(const QString& richText);

} // namespace Notification
